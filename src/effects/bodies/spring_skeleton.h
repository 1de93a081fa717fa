#pragma once

#include "effects/bodies/spring_bone.h"

namespace plumwick {

/// Makes bones of an animated character swing and settle by themselves, after the frame's animation, so that they
/// swing on top of their parents' animated pose. Each frame starts from each bone's rest rotation.
class SpringSkeleton : public kiln::Component {
 public:
  kiln::Vector3 Gravity{0, -0.0001f, 0};
  kiln::Vector3 RandomGravity{0, 0, 0};
  float RandomGravitySpeed = 1;
  float StiffnessScale = 0.01f;
  float DynamicRatio = 1;
  float DragScale = 0.4f;

  /// Whether the bones are turned; they are simulated either way.
  void SetEnable(bool isEnable);

  /// Grows every radius by `scale`, for a character that has been scaled.
  void SetScale(float scale);

  const std::vector<SpringCollider>& SpringColliders() const { return mSpringColliders; }
  const std::vector<SpringBone>& SpringBones() const { return mSpringBones; }

  static void Describe(kiln::Class<SpringSkeleton>& c);

  std::vector<SpringCollider> mSpringColliders;
  std::vector<SpringBone> mSpringBones;

 private:
  void OnCreate() override;
  void OnLateUpdate() override;
};

}  // namespace plumwick
