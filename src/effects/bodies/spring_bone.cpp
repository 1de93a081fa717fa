/*
 * Simulates one swinging bone by moving a remembered tip point and turning the bone toward it.
 * ResetPosture has to run first, since it records the rest rotation, rest direction and length
 * that UpdateSpring relies on. The tip's present and previous places are in world space, and their
 * difference serves as its velocity.
 */
#include "effects/bodies/spring_bone.h"

namespace plumwick {

using namespace kiln;

void SpringBone::ResetPosture() {
  if (!transform || !FixTransform) return;
  mInitialLocalRotation = transform->LocalRotation();
  mInitialLocalRecover = Normalized(FixTransform->LocalPosition());
  mInitialSpringLength = glm::distance(transform->Position(), FixTransform->Position());
  // Equal present and previous places mean that the tip starts without velocity.
  mCurrReferencePos = mPrevReferencePos = FixTransform->Position();
  IsEnable = true;
}

Vector3 SpringBone::AtLength(const Vector3& tip, const Vector3& root) const {
  return root + Normalized(tip - root) * mInitialSpringLength;
}

void SpringBone::UpdateSpring(float dynamicRatio, const Vector3& gravity, float dragScale, float stiffnessScale,
                              std::span<const SpringCollider> colliders) {
  const float ratio = DynamicRatio * dynamicRatio;
  // Written as a negation so that a NaN ratio also returns. The bone then keeps its animated
  // rotation, as the reset to rest comes after this.
  if (!(ratio > 0) || !transform) return;
  // Back to the rest pose first, so that the turn below starts from the parent's present pose and
  // does not pile up from frame to frame.
  transform->SetLocalRotation(mInitialLocalRotation);
  const Quaternion rotation = transform->Rotation();
  // With Drag 1 and dragScale 0.4, a tip that moved 0.1 last frame gets -0.04 here and carries on
  // by 0.06.
  const Vector3 force = gravity + (mPrevReferencePos - mCurrReferencePos) * Drag * dragScale +
                        rotation * mInitialLocalRecover * Stiffness * stiffnessScale;
  const Vector3 old = mCurrReferencePos;
  const Vector3 root = transform->Position();
  Vector3 tip = AtLength(mCurrReferencePos + (mCurrReferencePos - mPrevReferencePos) + force, root);
  for (const SpringCollider& collider : colliders) {
    if (!collider.transform) continue;
    const float reach = Radius + collider.Radius;
    const Vector3 centre = collider.transform->Position();
    const Vector3 away = tip - centre;
    // The tip is pushed out to the sphere's surface and then put back at the bone's length, so
    // length has the last word. Radii of 0.05 and 0.5 give a reach of 0.55.
    if (glm::dot(away, away) < reach * reach) tip = AtLength(centre + Normalized(away) * reach, root);
  }
  if (!std::isfinite(tip.x + tip.y + tip.z)) return;  // a bone of no length, or numbers out of reach, stays put
  mPrevReferencePos = old;
  mCurrReferencePos = tip;
  // A disabled bone stays at the rest rotation set above, while its tip keeps moving for when it
  // is enabled again.
  if (!IsEnable) return;
  const Vector3 rest = transform->TransformVector(mInitialLocalRecover);
  const Quaternion turn = FromToRotation(rest, tip - root);
  // The ratio is capped because glm::lerp takes only 0 to 1, and the blend is normalised because a
  // linear mix shortens a quaternion.
  transform->SetRotation(glm::normalize(glm::lerp(rotation, turn * rotation, std::min(ratio, 1.0f))));
}

void SpringCollider::Describe(Class<SpringCollider>& c) {
  c.Constructor<>()
      .Field("Radius", &SpringCollider::Radius, kSaved | kScript)
      .Field("transform", &SpringCollider::transform, kSaved | kScript);
}

void SpringBone::Describe(Class<SpringBone>& c) {
  c.Constructor<>()
      .Field("FixTransform", &SpringBone::FixTransform, kSetting)
      .Field("transform", &SpringBone::transform, kSetting)
      .Field("Stiffness", &SpringBone::Stiffness, kSetting)
      .Field("Radius", &SpringBone::Radius, kSetting)
      .Field("Drag", &SpringBone::Drag, kSetting)
      .Field("DynamicRatio", &SpringBone::DynamicRatio, kSetting)
      .Field("IsEnable", &SpringBone::IsEnable, kSetting)
      .Method("ResetPosture", &SpringBone::ResetPosture)
      .Method("UpdateSpring",
              [](SpringBone& self, float dynamicRatio, Vector3 gravity, float dragScale, float stiffnessScale,
                 const std::vector<SpringCollider>& colliders) {
                self.UpdateSpring(dynamicRatio, gravity, dragScale, stiffnessScale, colliders);
              })
      .Names({"dynamicRatio", "gravity", "dragScale", "stiffnessScale", "colliders"});
}

KILN_CLASS(SpringCollider);
KILN_CLASS(SpringBone);

}  // namespace plumwick
