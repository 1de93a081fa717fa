#pragma once

#include "effects/bodies/ik_bone.h"

namespace plumwick {

/// Holds a chain of bones, root first and tail last, and a target for its tail, and after each frame's animation lets
/// its solver turn the chain toward the target while it plays. Every processor starts stopped.
class IKProcessor : public kiln::Component {
 public:
  enum class IKTailType { Transform, Position };

  float Weight = 1;
  int IterationNum = 1;
  kiln::Vector3 IKTailPos{0};
  kiln::Ref<kiln::Transform> IKTailTarget;
  IKTailType TargetType = IKTailType::Transform;
  std::vector<Bone> Bones;

  virtual void Play() { mIsPlaying = true; }
  virtual void Stop() { mIsPlaying = false; }
  bool IsPlaying() const { return mIsPlaying; }

  /// The target node's position, unless the type is Position or there is no node.
  kiln::Vector3 GetTailPos() const;

  /// Each joint with a rotation limit takes its present local rotation as the default.
  void ResetBonesDefaultLocalRotation();

  virtual IKSolver* GetIKSolver() = 0;
  virtual void OnUpdateIK();

  static void Describe(kiln::Class<IKProcessor>& c);

 protected:
  void OnCreate() override { mIsPlaying = false; }
  void OnLateUpdate() override { OnUpdateIK(); }

  bool mIsPlaying = true;
};

/// A bone chain solved by cyclic coordinate descent.
class IKCCD : public IKProcessor {
 public:
  IKSolver* GetIKSolver() override { return &mSolver; }

  static void Describe(kiln::Class<IKCCD>& c);

 private:
  IKSolverCCD mSolver;
};

}  // namespace plumwick
