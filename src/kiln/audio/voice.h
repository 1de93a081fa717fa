#pragma once

#include "kiln/audio/sound_clip.h"

namespace kiln {

/// One playing of a clip. Real time says how far it has come, so it behaves the same with a device and without.
class Voice {
 public:
  Voice(std::shared_ptr<SoundClip> clip, float volume, float delay, bool loop);

  /// Call it once a frame, and after a change. It stands still while it is paused, or the app is.
  void Update(float gain);
  void SetLoop(bool loop);

  bool HasEnded() const;

  /// Whether the device, which runs a little behind, has finished too.
  bool IsSpent() const { return HasEnded() && (!stream_ || stream_->IsDry()); }

  bool isPaused = false;

 private:
  /// In seconds; negative during the delay.
  double Position() const;

  std::shared_ptr<SoundClip> clip_;
  std::unique_ptr<SoundStream> stream_;
  double position_;
  double positionTime_;
  float volume_;
  bool loop_;
  bool isRunning_ = false;
  bool hasBegun_ = false;
};

}  // namespace kiln
