#pragma once

#include <optional>

#include "kiln/audio/voice.h"
#include "kiln/object/component.h"

namespace kiln {

/// Plays its clip, and any number of one-shots over it, in real time. It sounds the same wherever it is. Disabling it
/// stops it, and a disabled source plays nothing.
class SoundSource : public Component {
 public:
  /// Goes on from a pause; otherwise starts the clip from its beginning.
  void Play();

  /// Starts the clip from its beginning once `delay` seconds have passed.
  void PlayDelayed(float delay);

  /// At `volume` times the source's own. A null clip is nothing to play.
  void PlayOneShot(std::shared_ptr<SoundClip> clip, float volume = 1);

  /// Both take in the one-shots.
  void Pause();
  void Stop();

  /// True while it waits out a delay, and while only a one-shot sounds; false in a pause.
  bool IsPlaying() const;

  const std::shared_ptr<SoundClip>& Clip() const { return clip_; }

  /// Another clip stops the one that plays.
  void SetClip(std::shared_ptr<SoundClip> clip);

  /// From 0 to 1.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool IsLooping() const { return loop_; }
  void SetLoop(bool loop);
  bool IsMuted() const { return isMuted_; }
  void SetMuted(bool muted);

  static void Describe(Class<SoundSource>& c);

  bool playOnEnable = false;

 private:
  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnPause(bool /*paused*/) override { UpdateVoices(); }
  void OnLateUpdate() override { UpdateVoices(); }

  void SetPaused(bool paused);
  void UpdateVoices();

  std::shared_ptr<SoundClip> clip_;
  std::optional<Voice> voice_;
  std::vector<Voice> oneShots_;
  float volume_ = 1;
  bool loop_ = false;
  bool isMuted_ = false;
};

}  // namespace kiln
