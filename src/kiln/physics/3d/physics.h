#pragma once

#include <limits>
#include <optional>

#include "kiln/physics/3d/collider.h"

namespace kiln {

struct RayHit {
  Ref<Collider> collider;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Vector2 textureCoord;  ///< Zero unless the collider is a mesh that is not convex.

  /// The object of the collider's body, or else the collider's own. Empty when there is no collider.
  Ref<SceneObject> Object() const;

  static void Describe(Class<RayHit>& c);
};

/// The 3D world. A query sees where each transform is now, and triggers as well as solid colliders.
namespace Physics {

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

Vector3 Gravity();
void SetGravity(const Vector3& gravity);

/// The nearest hit. A ray does not hit a convex collider that it starts in. Its direction may have any length; one
/// without direction, or that is not finite, hits nothing.
std::optional<RayHit> CastRay(const Ray& ray, float distance = kUnlimited, int layers = kDefaultRayLayers);

/// The nearest hit on each collider, the nearest first.
std::vector<RayHit> CastRayAll(const Ray& ray, float distance = kUnlimited, int layers = kDefaultRayLayers);

}  // namespace Physics
}  // namespace kiln
