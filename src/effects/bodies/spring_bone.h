#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// A sphere that spring bones' tips stay out of.
struct SpringCollider {
  static void Describe(kiln::Class<SpringCollider>& c);

  float Radius = 0.5f;
  kiln::Ref<kiln::Transform> transform;
};

/// One bone that swings: its tip follows a Verlet step of gravity, drag and a pull back toward its rest direction, is
/// held at the bone's length and kept out of colliders, and the bone is then turned to point at it. Every term is a
/// displacement per frame.
struct SpringBone {
  /// Takes the rest pose and starts the tip at rest.
  void ResetPosture();

  void UpdateSpring(float dynamicRatio, const kiln::Vector3& gravity, float dragScale, float stiffnessScale,
                    std::span<const SpringCollider> colliders);

  static void Describe(kiln::Class<SpringBone>& c);

  /// A child of the bone whose rest place gives the bone's rest direction.
  kiln::Ref<kiln::Transform> FixTransform;
  kiln::Ref<kiln::Transform> transform;
  float Stiffness = 1;
  float Radius = 0.05f;
  float Drag = 1;
  float DynamicRatio = 1;
  bool IsEnable = true;

  kiln::Quaternion mInitialLocalRotation{1, 0, 0, 0};
  kiln::Vector3 mInitialLocalRecover{0};
  kiln::Vector3 mCurrReferencePos{0};
  kiln::Vector3 mPrevReferencePos{0};
  float mInitialSpringLength = 0;

 private:
  kiln::Vector3 AtLength(const kiln::Vector3& tip, const kiln::Vector3& root) const;
};

}  // namespace plumwick
