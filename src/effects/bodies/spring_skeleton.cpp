/*
 * Drives a set of spring bones with shared gravity, drag and stiffness, and shared colliders.
 * OnCreate records the rest poses, so the skeleton must be in its rest pose by then; each late
 * update then steps the bones in list order.
 */
#include "effects/bodies/spring_skeleton.h"

#include "kiln/math/noise.h"

namespace plumwick {

using namespace kiln;

void SpringSkeleton::OnCreate() {
  for (SpringBone& bone : mSpringBones) bone.ResetPosture();
}

void SpringSkeleton::OnLateUpdate() {
  const float noise = Noise::Perlin(static_cast<float>(Time::Now()) * RandomGravitySpeed, 0);
  // Noise of 0.5 adds nothing, and 0.75 adds a quarter of RandomGravity.
  const Vector3 gravity = RandomGravity * (noise - 0.5f) + Gravity;
  // A bone reads its root and rotation from its parent's present pose, so parents belong before
  // their children in the list.
  for (SpringBone& bone : mSpringBones)
    bone.UpdateSpring(DynamicRatio, gravity, DragScale, StiffnessScale, mSpringColliders);
}

void SpringSkeleton::SetEnable(bool isEnable) {
  // ResetPosture switches bones on, so a call made before OnCreate does not last.
  for (SpringBone& bone : mSpringBones) bone.IsEnable = isEnable;
}

void SpringSkeleton::SetScale(float scale) {
  // Scales the present radii, so calls multiply: 2 and then 2 gives 4.
  for (SpringBone& bone : mSpringBones) bone.Radius *= scale;
  for (SpringCollider& collider : mSpringColliders) collider.Radius *= scale;
}

void SpringSkeleton::Describe(Class<SpringSkeleton>& c) {
  using Self = SpringSkeleton;
  c.Field("Gravity", &Self::Gravity, kSetting)
      .Field("RandomGravity", &Self::RandomGravity, kSetting)
      .Field("RandomGravitySpeed", &Self::RandomGravitySpeed, kSetting)
      .Field("StiffnessScale", &Self::StiffnessScale, kSetting)
      .Field("DynamicRatio", &Self::DynamicRatio, kSetting)
      .Field("DragScale", &Self::DragScale, kSetting)
      .Field("mSpringColliders", &Self::mSpringColliders, kSaved)
      .Field("mSpringBones", &Self::mSpringBones, kSaved)
      .Property("SpringColliders", &Self::SpringColliders)
      .Property("SpringBones", &Self::SpringBones)
      .Method("SetEnable", &Self::SetEnable)
      .Names({"isEnable"})
      .Method("SetScale", &Self::SetScale)
      .Names({"scale"});
}

KILN_CLASS(SpringSkeleton);

}  // namespace plumwick
