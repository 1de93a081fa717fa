/*
 * Answers questions about the 2D colliders by testing each live one in turn, placed where its
 * transform is at the time of the call. The region queries check their input, build a probe and
 * pass a test to Gather, which filters by layer and depth and sorts by depth. The ray query walks
 * the colliders itself, since a collider's depth decides where along the ray the two can meet. The
 * same functions are registered for scripts at the end.
 */
#include "kiln/physics/2d/physics_2d.h"

#include "kiln/physics/2d/world_2d.h"

namespace kiln::Physics2D {
namespace {

using physics::Shape2D;
using physics::World2D;

// A match with its depth, so that sorting need not work out the pose again.
struct Found {
  Ref<Collider2D> collider;
  float key;
};

/// The colliders on `layers` within the depths that `meets` accepts, the least deep first.
template <class Meets>
Colliders Gather(int layers, float minDepth, float maxDepth, Meets meets) {
  World2D& world = Service<World2D>();
  std::vector<Found> found;
  for (ColliderBase* collider : world.LiveColliders()) {
    // A collider can be without a shape, as a polygon with no points is.
    const Shape2D* shape = physics::Simulation::ShapeOf<Shape2D>(*collider);
    if (!shape || !collider->Object().IsInLayers(layers)) continue;
    const physics::Pose pose = world.PoseOf(collider->GetTransform());
    const float depth = pose.position.z;
    if (depth < minDepth || depth > maxDepth) continue;
    if (meets(*shape, World2D::Placement(pose))) found.push_back({static_cast<Collider2D*>(collider), depth});
  }
  // Stable, so colliders at the same depth keep the order of the live list.
  std::ranges::stable_sort(found, {}, &Found::key);
  Colliders colliders;
  for (Found& one : found) colliders.push_back(std::move(one.collider));
  return colliders;
}

void Describe(Namespace& c) {
  // These defaults repeat the header's, so a change to one needs the same change in the other.
  c.StaticProperty("gravity", &Gravity, &SetGravity)
      .Static("CollidersAtPoint", &CollidersAtPoint)
      .Names({"point", "layers", "minDepth", "maxDepth"})
      .Defaults(kDefaultRayLayers, -kAnyDepth, kAnyDepth)
      .Static("CollidersInCircle", &CollidersInCircle)
      .Names({"center", "radius", "layers", "minDepth", "maxDepth"})
      .Defaults(kDefaultRayLayers, -kAnyDepth, kAnyDepth)
      .Static("CollidersInArea", &CollidersInArea)
      .Names({"corner", "opposite", "layers", "minDepth", "maxDepth"})
      .Defaults(kDefaultRayLayers, -kAnyDepth, kAnyDepth)
      .Static("CollidersAlongRay", &CollidersAlongRay)
      .Names({"ray", "distance", "layers"})
      .Defaults(kDefaultRayLayers);
}

}  // namespace

void Hit::Describe(Class<Hit>& c) { c.Field("collider", &Hit::collider).Field("distance", &Hit::distance); }

Vector2 Gravity() { return Service<World2D>().gravity; }

void SetGravity(const Vector2& gravity) {
  if (!IsFinite(gravity)) throw Error("gravity cannot be ({}, {})", gravity.x, gravity.y);
  Service<World2D>().gravity = gravity;
}

Colliders CollidersAtPoint(const Vector2& point, int layers, float minDepth, float maxDepth) {
  if (!IsFinite(point)) return {};
  return Gather(layers, minDepth, maxDepth,
                [&](const Shape2D& shape, const b2Transform& placement) { return shape.Contains(placement, point); });
}

Colliders CollidersInCircle(const Vector2& center, float radius, int layers, float minDepth, float maxDepth) {
  // NaN is caught by isfinite, as `radius < 0` is false for it. Zero is let through.
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0) return {};
  b2CircleShape probe;
  probe.m_radius = radius;
  const b2Transform at(b2Vec2(center.x, center.y), b2Rot(0));
  return Gather(layers, minDepth, maxDepth, [&](const Shape2D& shape, const b2Transform& placement) {
    // A circle of no size is a point, and gets the same test as CollidersAtPoint.
    return radius == 0 ? shape.Contains(placement, center) : shape.Overlaps(placement, probe, at);
  });
}

Colliders CollidersInArea(const Vector2& corner, const Vector2& opposite, int layers, float minDepth, float maxDepth) {
  if (!IsFinite(corner) || !IsFinite(opposite)) return {};
  const Vector2 low = glm::min(corner, opposite), high = glm::max(corner, opposite);
  const Vector2 half = (high - low) / 2.0f, middle = (high + low) / 2.0f;
  // Too thin to be a polygon for Box2D, so its middle is tested instead: two corners at (1, 1) ask
  // about that point.
  if (half.x < b2_linearSlop || half.y < b2_linearSlop) return CollidersAtPoint(middle, layers, minDepth, maxDepth);
  b2PolygonShape probe;
  probe.SetAsBox(half.x, half.y);
  const b2Transform at(b2Vec2(middle.x, middle.y), b2Rot(0));
  return Gather(layers, minDepth, maxDepth, [&](const Shape2D& shape, const b2Transform& placement) {
    return shape.Overlaps(placement, probe, at);
  });
}

std::vector<Hit> CollidersAlongRay(const Ray& ray, float distance, int layers) {
  const Vector3 direction = Normalized(ray.direction);
  // A NaN distance has to go here, since `along > distance` would be false for every collider and
  // let them all through. An infinite one is fine.
  if (direction == Vector3(0) || !IsFinite(ray.origin) || std::isnan(distance)) return {};
  World2D& world = Service<World2D>();
  std::vector<Hit> hits;
  for (ColliderBase* collider : world.LiveColliders()) {
    const Shape2D* shape = physics::Simulation::ShapeOf<Shape2D>(*collider);
    if (!shape || !collider->Object().IsInLayers(layers)) continue;
    const physics::Pose pose = world.PoseOf(collider->GetTransform());
    if (std::abs(direction.z) < kNegligibleLength) continue;  // along its plane, the ray meets no area
    // The direction has length 1, so this is a true distance: from z = -10 to a collider at z = 5
    // it is 15 straight ahead, and 30 when direction.z is 0.5.
    const float along = (pose.position.z - ray.origin.z) / direction.z;
    if (along < 0 || along > distance) continue;
    if (shape->Contains(World2D::Placement(pose), Vector2(ray.At(along)))) {
      hits.push_back({static_cast<Collider2D*>(collider), along});
    }
  }
  std::ranges::stable_sort(hits, {}, &Hit::distance);
  return hits;
}

KILN_NAMESPACE(Physics2D, Describe);
KILN_CLASS_AS("RayHit2D", Hit);

}  // namespace kiln::Physics2D
