#pragma once

#include "effects/bodies/ik_processor.h"

namespace plumwick {

/// A CCD chain laid over the animated pose: it blends in over a buffer time when played, and back to the animation
/// when stopped.
class IKAnim : public IKCCD {
 public:
  /// Ignored while playing. The bones' rotations are taken `delay` seconds later.
  void Play(float bufferTime, float delay);
  void Play() override { Play(0.3f, 0.5f); }
  void Stop(float bufferTime);
  void Stop() override { Stop(0.3f); }
  void OnStartPlay();
  void OnUpdateIK() override;

  static void Describe(kiln::Class<IKAnim>& c);

 private:
  float mStopElapse = 0;
  float mStopIKTime = 0;
  float mPlayElapse = 0;
  float mPlayIKTime = 0;
};

}  // namespace plumwick
