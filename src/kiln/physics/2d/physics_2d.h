#pragma once

#include <limits>

#include "kiln/physics/2d/collider_2d.h"

/// The 2D world. A query sees where each transform is now, and triggers as well as solid colliders. It lists those on
/// `layers` whose depth is within the range, the least deep first. A region that is not finite holds nothing.
namespace kiln::Physics2D {

inline constexpr float kAnyDepth = std::numeric_limits<float>::max();

using Colliders = std::vector<Ref<Collider2D>>;

Vector2 Gravity();
void SetGravity(const Vector2& gravity);

Colliders CollidersAtPoint(const Vector2& point, int layers = kDefaultRayLayers, float minDepth = -kAnyDepth,
                           float maxDepth = kAnyDepth);
Colliders CollidersInCircle(const Vector2& center, float radius, int layers = kDefaultRayLayers,
                            float minDepth = -kAnyDepth, float maxDepth = kAnyDepth);

/// The upright rectangle between any two opposite corners.
Colliders CollidersInArea(const Vector2& corner, const Vector2& opposite, int layers = kDefaultRayLayers,
                          float minDepth = -kAnyDepth, float maxDepth = kAnyDepth);

/// Scripts know it as RayHit2D.
struct Hit {
  Ref<Collider2D> collider;
  float distance;

  static void Describe(Class<Hit>& c);
};

/// The colliders that a ray through space pierces, each lying flat at its own depth. The nearest first.
std::vector<Hit> CollidersAlongRay(const Ray& ray, float distance, int layers = kDefaultRayLayers);

}  // namespace kiln::Physics2D
