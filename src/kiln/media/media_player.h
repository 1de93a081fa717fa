#pragma once

#include "kiln/graphics/textures/texture.h"
#include "kiln/kiln.h"

namespace kiln {

class MediaStream;
class SoundStream;

/// Where the path of a MediaPlayer starts from.
enum class MediaLocation { kAbsolutePath, kPersistentData, kShippedData, kTemporaryCache };

enum class MediaEvent {
  kReadyToPlay,      ///< Its duration and size are known.
  kStarted,          ///< It plays, from the beginning or on from a pause.
  kFirstFrameReady,  ///< Its texture shows the first picture.
  kFinishedPlaying,  ///< It reached its end; a loop, at each lap.
  kError,            ///< It cannot play, and has closed.
};

enum class MediaError { kNone, kLoadFailed, kDecodeFailed };

/// Plays a video with its sound, in real time: it goes on while the game is paused, and stands still while the app
/// is. Its pictures come into `Frame()`, which a UiVideo shows. Opening and decoding happen beside the frames, so a
/// large file costs the frame nothing; a missing or damaged one gives a kError event, never an exception.
class MediaPlayer : public Component {
 public:
  MediaLocation location = MediaLocation::kAbsolutePath;
  std::string path;

  /// Whether it opens `path` when it is created.
  bool autoOpen = true;

  /// Whether it plays as soon as it is open.
  bool autoPlay = true;
  bool loops = false;

  MediaPlayer();
  ~MediaPlayer() override;

  /// Closes what it had, and opens a file. False, with a kError event at its next update, for a path that leads
  /// nowhere. A file that cannot be read gives its kError once that is known, which is a frame or more later.
  bool Open(MediaLocation from, const std::string& file, bool playsAtOnce = true);
  void Close();

  void Play();
  void Pause();

  /// Back to the beginning, paused.
  void Stop();

  bool IsOpen() const { return stream_ != nullptr; }
  bool IsPlaying() const { return isPlaying_; }
  bool IsFinished() const { return isFinished_; }

  /// In milliseconds; 0 until it is known, which is once it has been opened.
  double DurationMs() const;

  /// How far it has played, in milliseconds.
  double TimeMs() const { return clock_ * 1000; }

  /// The present picture; null until the first has come.
  const std::shared_ptr<Texture>& Frame() const { return frame_; }

  bool IsMuted() const { return isMuted_; }
  void SetMuted(bool muted);

  /// From 0 to 1.
  float Volume() const { return volume_; }
  void SetVolume(float volume);

  MediaError LastError() const { return lastError_; }

  static void Describe(Class<MediaPlayer>& c);

  /// What happened, and for kError why.
  Event<MediaEvent, MediaError> onEvent;

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnTeardown() override { Close(); }

  void Fail(MediaError error, const std::string& why);
  void Start();
  void ShowPictures();
  void PlaySound();
  void UpdateSound();
  void CheckEnd();

  std::shared_ptr<MediaStream> stream_;
  std::unique_ptr<SoundStream> sound_;
  std::shared_ptr<Texture> frame_;
  double clock_ = 0;
  double clockTime_ = 0;
  int clockFrame_ = -1;
  double duration_ = 0;
  int laps_ = 0;
  float volume_ = 1;
  MediaError lastError_ = MediaError::kNone;
  bool hasPendingError_ = false;
  bool isReady_ = false;
  bool isPlaying_ = false;
  bool playsWhenReady_ = false;
  bool isFinished_ = false;
  bool hasFrame_ = false;
  bool hasTriedSound_ = false;
  bool isMuted_ = false;
};

}  // namespace kiln
