#pragma once

#include "effects/bodies/ik_processor.h"

namespace plumwick {

/// Turns a head and two eyes toward a target within angle limits and tolerances, with a weight that fades in when it
/// plays and out when it stops. Bones: the head and a marker in front of it, then each eye and its marker.
class IKLookAt : public IKProcessor {
 public:
  float AngleLimit = 45;
  float EyesAngleLimit = 30;
  float Tolerance = 0;
  float EyesTolerance = 15;
  float IKTransitionSpeed = 5;
  bool HeadIKUpdate = true;
  bool EyesIKUpdate = false;

  void Play() override { mIsPlaying = true; }

  /// The look fades toward where the target node is now.
  void Stop() override;
  IKSolver* GetIKSolver() override { return nullptr; }
  void OnUpdateIK() override;

  void SetTransformTarget(const kiln::Ref<kiln::Transform>& t) { IKTailTarget = t; }
  void SetPositionTarget(const kiln::Vector3& t) { IKTailPos = t; }

  /// One full, instant look.
  void LookAtImmediate();

  float LookWeight() const { return mLookAtIKWeight; }

  static void Describe(kiln::Class<IKLookAt>& c);

 private:
  void OnFirstFrame() override;
  void Look(int joint, const kiln::Vector3& target, float weight, float limit, float tolerance, float speed);
  void LookAll(float weight, float speed);

  float mLookAtIKWeight = 0;
};

}  // namespace plumwick
