#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// One joint of an inverse-kinematics chain.
struct Bone {
  static void Describe(kiln::Class<Bone>& c);

  kiln::Ref<kiln::Transform> Trans;

  /// The share of each solver step that this joint takes.
  float Weight = 1;

  /// World rotations: as the IK left the joint last, and as the animation posed it this frame.
  kiln::Quaternion LastRotation{1, 0, 0, 0};
  kiln::Quaternion MotionRotation{1, 0, 0, 0};
};

/// Turns a chain toward a target.
class IKSolver {
 public:
  virtual ~IKSolver() = default;
  virtual void Update(std::vector<Bone>& bones, float weightScale, const kiln::Vector3& target, int iterationNum) = 0;
};

/// Cyclic coordinate descent: each frame every joint, from the one next to the tail back to the root, turns a step
/// scaled by the frame time toward pointing the tail at the target, within its rotation limit if it has one. It relies
/// on the pose carrying over from frame to frame rather than on many passes.
class IKSolverCCD : public IKSolver {
 public:
  void Update(std::vector<Bone>& bones, float weightScale, const kiln::Vector3& target, int iterationNum) override;
};

}  // namespace plumwick
