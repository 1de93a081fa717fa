#include "effects/bodies/ik_look_at.h"

#include <algorithm>

namespace plumwick {

using namespace kiln;

namespace {

constexpr float kLookSpeed = 10;
constexpr float kImmediateSpeed = 100000;

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (!(angle > 0)) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace

void IKLookAt::OnFirstFrame() {
  for (const size_t joint : {size_t{0}, size_t{2}, size_t{4}}) {
    if (joint < Bones.size() && Bones[joint].Trans) Bones[joint].LastRotation = Bones[joint].Trans->Rotation();
  }
}

void IKLookAt::Stop() {
  mIsPlaying = false;
  if (IKTailTarget) {
    IKTailPos = IKTailTarget->Position();
    IKTailTarget = nullptr;
  }
}

void IKLookAt::Look(int joint, const Vector3& target, float weight, float limit, float tolerance, float speed) {
  const size_t a = static_cast<size_t>(joint);
  if (a + 1 >= Bones.size() || !Bones[a].Trans || !Bones[a + 1].Trans) return;
  if (!std::isfinite(target.x + target.y + target.z)) return;
  Transform& head = *Bones[a].Trans;
  const Vector3 from = Bones[a + 1].Trans->Position() - head.Position();
  const Vector3 to = target - head.Position();
  const float step = std::min(std::max(0.0f, Angle(from, to) - tolerance), limit);
  const Quaternion current = head.Rotation();
  const Quaternion full = FromToRotation(from, to) * current;
  const Quaternion aim = RotateTowards(current, glm::slerp(current, full, weight), step);
  const float share = std::clamp(Weight * Time::Delta() * speed, 0.0f, 1.0f);
  if (!std::isfinite(share) || !std::isfinite(weight) || !std::isfinite(step)) return;  // settings that are no number
  const Quaternion result = glm::slerp(Bones[a].LastRotation, aim, share);
  head.SetRotation(result);
  Bones[a].LastRotation = result;
}

void IKLookAt::LookAll(float weight, float speed) {
  const Vector3 target = GetTailPos();
  if (HeadIKUpdate) Look(0, target, weight, AngleLimit, Tolerance, speed);
  // The eyes turn as a pair: with either eye or marker missing neither turns, so they never look apart.
  const bool eyesPresent = Bones.size() >= 6 && std::all_of(Bones.begin() + 2, Bones.begin() + 6,
                                                            [](const Bone& bone) { return bool(bone.Trans); });
  if (EyesIKUpdate && eyesPresent) {
    Look(2, target, weight, EyesAngleLimit, EyesTolerance, speed);
    Look(4, target, weight, EyesAngleLimit, EyesTolerance, speed);
  }
}

void IKLookAt::OnUpdateIK() {
  LookAll(mLookAtIKWeight, kLookSpeed);
  const float change = Time::Delta() * IKTransitionSpeed;
  mLookAtIKWeight = mIsPlaying ? std::min(1.0f, mLookAtIKWeight + change) : std::max(0.0f, mLookAtIKWeight - change);
}

void IKLookAt::LookAtImmediate() { LookAll(1, kImmediateSpeed); }

void IKLookAt::Describe(Class<IKLookAt>& c) {
  using Self = IKLookAt;
  c.Base<IKProcessor>()
      .Field("AngleLimit", &Self::AngleLimit, kSetting)
      .Field("EyesAngleLimit", &Self::EyesAngleLimit, kSetting)
      .Field("Tolerance", &Self::Tolerance, kSetting)
      .Field("EyesTolerance", &Self::EyesTolerance, kSetting)
      .Field("IKTransitionSpeed", &Self::IKTransitionSpeed, kSetting)
      .Field("HeadIKUpdate", &Self::HeadIKUpdate, kSetting)
      .Field("EyesIKUpdate", &Self::EyesIKUpdate, kSetting)
      .Method("SetTransformTarget", &Self::SetTransformTarget)
      .Names({"t"})
      .Method("SetPositionTarget", &Self::SetPositionTarget)
      .Names({"t"})
      .Method("LookAtImmediate", &Self::LookAtImmediate);
}

KILN_CLASS(IKLookAt);

}  // namespace plumwick
