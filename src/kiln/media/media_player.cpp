/*
 * Plays a video file into a texture, with its sound, and reports progress through onEvent. Open
 * starts a MediaStream and returns before it is ready; OnUpdate then polls its status, advances a
 * clock of its own, shows the picture due at that time, feeds the sound and checks for the end.
 * Pictures and sound both follow this clock. Listeners run inside OnUpdate and may close or reopen
 * the player, so the stream is compared again after events that come before further work on it.
 */
#include "kiln/media/media_player.h"

#include <cstring>

#include "kiln/audio/sound_stream.h"
#include "kiln/media/media_stream.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"

namespace kiln {
namespace {

// In seconds, like the clock.
constexpr double kLongestSoundLag = 0.5;

/// The file that a path names, from where it starts. Nothing for one that would leave its folder.
std::optional<std::string> Resolve(MediaLocation location, const std::string& file) {
  const auto inside = [&](const std::string& root) -> std::optional<std::string> {
    // A root with a scheme is not a folder path, so the file is appended as text instead of being
    // joined as a path.
    if (root.find("://") != std::string::npos) return root + "/" + file;
    const std::optional<Path> joined = TryJoinInside(root, file);
    return joined ? std::optional(joined->string()) : std::nullopt;
  };
  switch (location) {
    case MediaLocation::kAbsolutePath:
      return file.empty() ? std::nullopt : std::optional(file);
    case MediaLocation::kPersistentData:
      return inside(Application::PersistentDataPath());
    case MediaLocation::kShippedData:
      return inside(Application::ShippedDataPath());
    case MediaLocation::kTemporaryCache:
      return inside(Application::TemporaryCachePath());
  }
  // Reached only for a value outside the enum.
  return std::nullopt;
}

Pixels ToPixels(const media::DecodedPicture& picture) {
  Pixels pixels(picture.width, picture.height);
  std::memcpy(pixels.data.data(), picture.rgba.data(), std::min(picture.rgba.size(), pixels.data.size() * 4));
  return pixels;
}

}  // namespace

MediaPlayer::MediaPlayer() = default;
MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::OnCreate() {
  // A stream that is already there wins, so a video opened before this call is not restarted.
  if (autoOpen && !path.empty() && !stream_) Open(location, path, autoPlay);
}

// True means only that the stream was created; a file that turns out to be unreadable is reported
// later as kError. Play and Stop pass the player's own path as file, which works because Close
// leaves path alone.
bool MediaPlayer::Open(MediaLocation from, const std::string& file, bool playsAtOnce) {
  Close();
  // An error of the previous file that has not been raised yet must not be reported for the new
  // one.
  hasPendingError_ = false;
  location = from;
  path = file;
  playsWhenReady_ = playsAtOnce;
  const std::optional<std::string> url = Resolve(from, file);
  if (!url) {
    Fail(MediaError::kLoadFailed, fmt::format("\"{}\" names no file", file));
    return false;
  }
  try {
    stream_ = std::make_shared<MediaStream>(media::DecoderRequest{.url = *url}, loops);
  } catch (const std::exception& failure) {
    Fail(MediaError::kLoadFailed, failure.what());
    return false;
  }
  return true;
}

// Keeps frame_, so the texture still shows the last picture and the next video draws into the same
// object. lastError_ also stays, which lets Fail and scripts use it afterwards.
void MediaPlayer::Close() {
  sound_.reset();
  stream_.reset();
  clock_ = duration_ = 0;
  laps_ = 0;
  isReady_ = isPlaying_ = isFinished_ = hasFrame_ = hasTriedSound_ = false;
}

void MediaPlayer::Play() {
  // A finished or closed video starts again from the beginning by being reopened. One that is
  // still opening only has its wish noted below, and OnUpdate starts it once it is ready.
  if (!stream_ || isFinished_) {
    if (!path.empty()) Open(location, path, true);
    return;
  }
  playsWhenReady_ = true;
  if (isReady_ && !isPlaying_) Start();
}

void MediaPlayer::Pause() {
  playsWhenReady_ = false;
  isPlaying_ = false;
  UpdateSound();
}

void MediaPlayer::Stop() {
  // Rewinds by opening the file again without playing; it does not leave the player closed.
  if (stream_ || isFinished_) Open(location, path, false);
}

double MediaPlayer::DurationMs() const { return duration_ * 1000; }

void MediaPlayer::SetVolume(float volume) {
  // 1.5 becomes 1, while NaN or infinity becomes 0, so a bad number silences the sound.
  volume_ = Clamp01(std::isfinite(volume) ? volume : 0);
  UpdateSound();
}

void MediaPlayer::SetMuted(bool muted) {
  isMuted_ = muted;
  UpdateSound();
}

void MediaPlayer::UpdateSound() {
  // Muting sets the volume to 0 but does not pause, so the sound keeps running in step with the
  // pictures.
  if (sound_) sound_->Update(isMuted_ ? 0 : volume_, !isPlaying_ || Application::IsPaused());
}

void MediaPlayer::Fail(MediaError error, const std::string& why) {
  Close();
  lastError_ = error;
  // The event waits for the next OnUpdate, so a caller of Open sees it return false before any
  // listener runs.
  hasPendingError_ = true;
  LogWarning("Video: {}", why);
}

void MediaPlayer::OnDisable() {
  // isPlaying_ stays set, so playback goes on when updates resume. Until then OnUpdate no longer
  // refreshes the sound, which is why it is paused here.
  if (sound_) sound_->Update(0, true);
}

void MediaPlayer::Start() {
  isPlaying_ = true;
  clockTime_ = Time::Real();
  clockFrame_ = Time::FrameCount();
  onEvent.Raise(MediaEvent::kStarted, MediaError::kNone);
}

void MediaPlayer::OnUpdate() {
  if (hasPendingError_) {
    hasPendingError_ = false;
    onEvent.Raise(MediaEvent::kError, lastError_);
  }
  if (!stream_) return;
  // The local copy keeps the stream alive while listeners run and shows afterwards whether stream_
  // is still the same one.
  const std::shared_ptr<MediaStream> stream = stream_;
  switch (stream->GetStatus()) {
    case MediaStream::Status::kOpening:
      return;
    case MediaStream::Status::kFailed:
      Fail(isReady_ ? MediaError::kDecodeFailed : MediaError::kLoadFailed, stream->Failure());
      // The event is raised right here, so the flag that Fail set is cleared, or the next update
      // would raise it again.
      hasPendingError_ = false;
      return onEvent.Raise(MediaEvent::kError, lastError_);
    case MediaStream::Status::kOpen:
      break;
  }
  if (!isReady_) {
    isReady_ = true;
    duration_ = stream->Facts().duration;
    lastError_ = MediaError::kNone;
    onEvent.Raise(MediaEvent::kReadyToPlay, MediaError::kNone);
    if (stream_ == stream && playsWhenReady_ && !isPlaying_) Start();
    // A listener may have closed it, or opened another.
    if (stream_ != stream) return;
  }
  if (isPlaying_) {
    // Only the time between two frames in a row counts: a disabled player stands still.
    const double now = Time::Real();
    // Frames at 10.00 and 10.02 seconds add 0.02. In the frame in which Start ran, clockFrame_
    // equals the current frame, so nothing is added and playback begins at 0.
    if (!Application::IsPaused() && clockFrame_ == Time::FrameCount() - 1) clock_ += now - clockTime_;
    // Moves on even while the application is paused, so the paused time is not added in one jump
    // afterwards.
    clockTime_ = now;
    clockFrame_ = Time::FrameCount();
  }
  // Runs while not playing too, so a video opened without playing can show the picture due at 0.
  ShowPictures();
  if (stream_ != stream) return;
  PlaySound();
  CheckEnd();
}

void MediaPlayer::ShowPictures() {
  std::optional<media::DecodedPicture> picture = stream_->TakePicture(clock_);
  if (!picture) return;
  Pixels pixels = ToPixels(*picture);
  if (frame_) {
    frame_->Replace(std::move(pixels));
  } else {
    frame_ = std::make_shared<Texture>(std::move(pixels));
    frame_->name = "Video";
  }
  if (!hasFrame_) {
    hasFrame_ = true;
    onEvent.Raise(MediaEvent::kFirstFrameReady, MediaError::kNone);
  }
}

void MediaPlayer::PlaySound() {
  if (!stream_) return;
  const media::StreamFacts facts = stream_->Facts();
  if (facts.channels == 0) return;
  if (!sound_ && !hasTriedSound_) {
    // Set before the attempt, so a sound device that fails to open is not tried again on every
    // update. Close clears it for the next file.
    hasTriedSound_ = true;
    // The sound callback holds only a weak reference, so it does not keep a closed stream alive;
    // once the stream is gone it delivers 0 samples.
    std::weak_ptr<MediaStream> source = stream_;
    sound_ = SoundStream::Open({facts.channels, facts.rate}, [source](std::span<int16_t> samples) -> size_t {
      const auto stream = source.lock();
      return stream ? stream->ReadSound(samples) : 0;
    });
  }
  if (sound_) {
    UpdateSound();
    // A device that falls behind, or stops, must not hold the pictures back.
    stream_->DropSound(clock_ - kLongestSoundLag);
  } else {
    stream_->DropSound(clock_);
  }
}

void MediaPlayer::CheckEnd() {
  if (!stream_ || !isPlaying_) return;
  if (loops) {
    // The clock keeps growing over the laps. With a duration of 10 the event comes at 10, then at
    // 20, at most once per update; with an unknown duration of 0 it does not come at all.
    if (duration_ > 0 && clock_ >= (laps_ + 1) * duration_) {
      ++laps_;
      onEvent.Raise(MediaEvent::kFinishedPlaying, MediaError::kNone);
    }
    return;
  }
  // With a known duration, its end is due however far the decoder has come.
  if (Time::HasReached(duration_, clock_) && (duration_ > 0 || stream_->IsDrained())) {
    isPlaying_ = false;
    // The stream itself is kept; this flag is what makes Play reopen the file instead of resuming
    // at the end.
    isFinished_ = true;
    sound_.reset();
    onEvent.Raise(MediaEvent::kFinishedPlaying, MediaError::kNone);
  }
}

void MediaPlayer::Describe(Class<MediaPlayer>& c) {
  c.Field("location", &MediaPlayer::location, kSaved | kScript)
      .Field("path", &MediaPlayer::path, kSaved | kScript)
      .Field("autoOpen", &MediaPlayer::autoOpen, kSaved | kScript)
      .Field("autoPlay", &MediaPlayer::autoPlay, kSaved | kScript)
      .Field("loops", &MediaPlayer::loops, kSaved | kScript)
      .Property("volume", &MediaPlayer::Volume, &MediaPlayer::SetVolume)
      .Property("isMuted", &MediaPlayer::IsMuted, &MediaPlayer::SetMuted)
      .Property("isOpen", &MediaPlayer::IsOpen)
      .Property("isPlaying", &MediaPlayer::IsPlaying)
      .Property("isFinished", &MediaPlayer::IsFinished)
      .Property("durationMs", &MediaPlayer::DurationMs)
      .Property("timeMs", &MediaPlayer::TimeMs)
      .Property("frame", &MediaPlayer::Frame)
      .Property("lastError", &MediaPlayer::LastError)
      .Method("Open", &MediaPlayer::Open)
      .Names({"from", "file", "playsAtOnce"})
      .Defaults(true)
      .Method("Close", &MediaPlayer::Close)
      .Method("Play", &MediaPlayer::Play, kScript | kMessage)
      .Method("Pause", &MediaPlayer::Pause, kScript | kMessage)
      .Method("Stop", &MediaPlayer::Stop, kScript | kMessage)
      .Event("onEvent", &MediaPlayer::onEvent);
}

KILN_ENUM(MediaLocation, kAbsolutePath, kPersistentData, kShippedData, kTemporaryCache);
KILN_ENUM(MediaEvent, kReadyToPlay, kStarted, kFirstFrameReady, kFinishedPlaying, kError);
KILN_ENUM(MediaError, kNone, kLoadFailed, kDecodeFailed);
KILN_CLASS(MediaPlayer);

}  // namespace kiln
