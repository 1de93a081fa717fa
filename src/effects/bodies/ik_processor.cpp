/*
 * Runs a bone chain's inverse kinematics: while the processor plays, OnUpdateIK hands the chain,
 * the weight and the tail's target to whatever solver the subclass supplies through GetIKSolver.
 * GetTailPos is read afresh on each update, so a moving target node is followed without further
 * calls.
 */
#include "effects/bodies/ik_processor.h"

#include "kiln/physics/rotation_limit.h"

namespace plumwick {

using namespace kiln;

Vector3 IKProcessor::GetTailPos() const {
  return TargetType != IKTailType::Position && IKTailTarget ? IKTailTarget->Position() : IKTailPos;
}

void IKProcessor::ResetBonesDefaultLocalRotation() {
  for (const Bone& bone : Bones) {
    // Bones without a node, and nodes without a limit, are passed over, so a partly filled chain
    // is accepted.
    if (!bone.Trans) continue;
    if (const Ref<RotationLimit> limit = bone.Trans->Object().GetComponent<RotationLimit>())
      limit->TakeDefaultRotation();
  }
}

void IKProcessor::OnUpdateIK() {
  if (!mIsPlaying) return;
  // A subclass may return no solver; this update then does nothing, and such a class overrides
  // OnUpdateIK to do its own work.
  if (IKSolver* solver = GetIKSolver()) solver->Update(Bones, Weight, GetTailPos(), IterationNum);
}

void IKProcessor::Describe(Class<IKProcessor>& c) {
  using Self = IKProcessor;
  c.Field("Weight", &Self::Weight, kSetting)
      .Field("IterationNum", &Self::IterationNum, kSetting)
      .Field("IKTailPos", &Self::IKTailPos, kSetting)
      .Field("IKTailTarget", &Self::IKTailTarget, kSetting)
      .Field("TargetType", &Self::TargetType, kSetting)
      .Field("Bones", &Self::Bones, kSetting)
      .Method("Play", [](Self& self) { self.Play(); })
      .Method("Stop", [](Self& self) { self.Stop(); })
      .Method("IsPlaying", &Self::IsPlaying)
      .Method("GetTailPos", &Self::GetTailPos)
      .Method("ResetBonesDefaultLocalRotation", &Self::ResetBonesDefaultLocalRotation);
}

void IKCCD::Describe(Class<IKCCD>& c) { c.Base<IKProcessor>().Export(); }

KILN_ENUM_AS("IKProcessor.IKTailType", IKProcessor::IKTailType, Transform, Position);
KILN_CLASS(IKProcessor);
KILN_CLASS(IKCCD);

}  // namespace plumwick
