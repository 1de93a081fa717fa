#include "effects/bodies/ik_bone.h"

#include "kiln/physics/rotation_limit.h"

namespace plumwick {

using namespace kiln;

void IKSolverCCD::Update(std::vector<Bone>& bones, float weightScale, const Vector3& target, int iterationNum) {
  const int n = static_cast<int>(bones.size());
  if (n < 2 || !bones.back().Trans || !std::isfinite(target.x + target.y + target.z)) return;
  const float dt = Time::Delta();
  for (int iteration = 0; iteration < iterationNum; ++iteration) {
    for (int j = n - 2; j >= 0; --j) {
      Transform* joint = bones[static_cast<size_t>(j)].Trans.Get();
      if (!joint) continue;
      const Vector3 tip = bones.back().Trans->Position();
      const Vector3 p = joint->Position();
      const Quaternion current = joint->Rotation();
      const Quaternion wanted = FromToRotation(tip - p, target - p) * current;
      const float share = std::clamp(bones[static_cast<size_t>(j)].Weight * weightScale * dt, 0.0f, 1.0f);
      if (share > 0)
        joint->SetRotation(glm::slerp(current, wanted, share));  // a weight that is no number turns nothing
      if (const Ref<RotationLimit> limit = joint->Object().GetComponent<RotationLimit>()) limit->Apply();
    }
  }
}

void Bone::Describe(Class<Bone>& c) {
  c.Constructor<>()
      .Field("Trans", &Bone::Trans, kSaved | kScript)
      .Field("Weight", &Bone::Weight, kSaved | kScript)
      .Field("LastRotation", &Bone::LastRotation)
      .Field("MotionRotation", &Bone::MotionRotation);
}

KILN_CLASS(Bone);

}  // namespace plumwick
