/*
 * Follows one playing of a clip by real time and has a SoundStream make it heard. position_ is the
 * place reached at positionTime_, and Position adds the time since then while the voice runs. A
 * delay is a negative position, and the stream opens when it reaches 0.
 */
#include "kiln/audio/voice.h"

#include "kiln/math/math.h"
#include "kiln/system/application.h"
#include "kiln/system/time.h"

namespace kiln {

Voice::Voice(std::shared_ptr<SoundClip> clip, float volume, float delay, bool loop)
    : clip_(std::move(clip)),
      position_(delay > 0 ? -delay : 0),
      positionTime_(Time::Real()),
      volume_(Clamp01(volume)),
      loop_(loop) {}

void Voice::Update(float gain) {
  // Must come before the next two lines: the time since the last Update counts by the old running
  // state.
  position_ = Position();
  positionTime_ = Time::Real();
  isRunning_ = !isPaused && !Application::IsPaused();
  if (!hasBegun_ && Time::HasReached(0, position_)) {
    hasBegun_ = true;
    position_ = 0;
    stream_ = SoundStream::Open(clip_->Format(), clip_->Read(0, loop_));
  }
  if (stream_) stream_->Update(gain * volume_, !isRunning_);
}

void Voice::SetLoop(bool loop) {
  if (loop == loop_ || HasEnded()) return;
  loop_ = loop;
  if (!hasBegun_) return;
  // A looping position grows past the length: 7 seconds into a 3-second clip is second 1.
  position_ = std::fmod(Position(), clip_->Length());
  positionTime_ = Time::Real();
  // What has been read ahead is no longer what follows.
  stream_ = SoundStream::Open(clip_->Format(), clip_->Read(position_, loop_));
}

bool Voice::HasEnded() const { return hasBegun_ && !loop_ && Time::HasReached(clip_->Length(), Position()); }

double Voice::Position() const { return position_ + (isRunning_ ? Time::Real() - positionTime_ : 0); }

}  // namespace kiln
