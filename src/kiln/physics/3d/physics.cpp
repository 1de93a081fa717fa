/*
 * Answers ray queries against the 3D world and holds the script bindings for them and for gravity.
 * Both queries go through Cast, which tries each live collider in turn: a cheap test against a
 * ball first, then the exact one in the shape's own frame. CastRay picks the least distance from
 * the result and CastRayAll sorts it.
 */
#include "kiln/physics/3d/physics.h"

#include "kiln/physics/3d/world_3d.h"

namespace kiln {

using physics::Shape3D;
using physics::World3D;

// The body's object comes first, so a hit on one part of a compound body reports the whole body.
Ref<SceneObject> RayHit::Object() const {
  if (!collider) return nullptr;
  const Ref<PhysicsBody> body = collider->Body();
  return body ? &body->Object() : &collider->Object();
}

void RayHit::Describe(Class<RayHit>& c) {
  c.Field("collider", &RayHit::collider)
      .Field("point", &RayHit::point)
      .Field("normal", &RayHit::normal)
      .Field("distance", &RayHit::distance)
      .Field("textureCoord", &RayHit::textureCoord)
      .Property("sceneObject", &RayHit::Object)
      .Property("transform", [](const RayHit& hit) -> Ref<Transform> {
        const Ref<SceneObject> object = hit.Object();
        return object ? &object->GetTransform() : nullptr;
      });
}

namespace Physics {
namespace {

/// The nearest hit on each collider that the ray meets, in no order.
std::vector<RayHit> Cast(const Ray& ray, float distance, int layers) {
  std::vector<RayHit> hits;
  const Vector3 direction = Normalized(ray.direction);
  // A NaN distance has to be caught here, since each later comparison with it would be false and
  // would limit nothing. Infinity is allowed and means no limit.
  if (direction == Vector3(0) || !IsFinite(ray.origin) || !IsFinite(direction) || std::isnan(distance)) return hits;
  World3D& world = Service<World3D>();
  for (ColliderBase* collider : world.LiveColliders()) {
    const Shape3D* shape = physics::Simulation::ShapeOf<Shape3D>(*collider);
    if (!shape || !collider->Object().IsInLayers(layers)) continue;
    // A ball about the object's position that holds the shape however it is turned lets most colliders go cheaply.
    const Vector3 toCenter = collider->GetTransform().Position() - ray.origin;
    // A centre 5 from the object's position and bounds with a diagonal of 6 give 5 + 3 = 8.
    const float reach = glm::length(shape->bounds.center) + glm::length(shape->bounds.size) / 2;
    const float along = glm::dot(toCenter, direction);
    // Skips a ball that the ray's line misses, that lies wholly behind the origin, or that begins
    // past the distance. With toCenter (3, 0, 10) and a ray along z, the squared miss is 109 - 100
    // = 9, so a reach of 2 is skipped, as 9 > 4.
    if (glm::dot(toCenter, toCenter) - along * along > reach * reach || along < -reach || along - reach > distance) {
      continue;
    }
    const physics::Pose pose = world.PoseOf(collider->GetTransform());
    const physics::Pose back = pose.Inverse();
    // The pose only turns and moves, so the direction stays of unit length and a distance found
    // here holds in the world too.
    const Ray local{back.Apply(ray.origin), back.rotation * direction};
    const auto hit = shape->Cast(local, distance);
    if (!hit) continue;
    hits.push_back({static_cast<Collider*>(collider), ray.origin + direction * hit->distance,
                    Normalized(pose.rotation * hit->normal), hit->distance, hit->textureCoord});
  }
  return hits;
}

// The defaults are given again because a function pointer does not carry those of its C++
// declaration.
void Describe(Namespace& c) {
  c.StaticProperty("gravity", &Gravity, &SetGravity)
      .Static("CastRay", &CastRay)
      .Names({"ray", "distance", "layers"})
      .Defaults(kUnlimited, kDefaultRayLayers)
      .Static("CastRayAll", &CastRayAll)
      .Names({"ray", "distance", "layers"})
      .Defaults(kUnlimited, kDefaultRayLayers)
      .Constant("allLayers", kAllLayers)
      .Constant("defaultRayLayers", kDefaultRayLayers);
}

}  // namespace

Vector3 Gravity() { return Service<World3D>().gravity; }

void SetGravity(const Vector3& gravity) {
  // Throws before anything is stored, so the old gravity stays in force.
  if (!IsFinite(gravity)) throw Error("gravity cannot be ({}, {}, {})", gravity.x, gravity.y, gravity.z);
  Service<World3D>().gravity = gravity;
}

std::optional<RayHit> CastRay(const Ray& ray, float distance, int layers) {
  std::vector<RayHit> hits = Cast(ray, distance, layers);
  const auto nearest = std::ranges::min_element(hits, {}, &RayHit::distance);
  return nearest == hits.end() ? std::nullopt : std::optional(*nearest);
}

std::vector<RayHit> CastRayAll(const Ray& ray, float distance, int layers) {
  std::vector<RayHit> hits = Cast(ray, distance, layers);
  // Stable, so hits at equal distances keep the order in which the world lists their colliders.
  std::ranges::stable_sort(hits, {}, &RayHit::distance);
  return hits;
}

KILN_NAMESPACE(Physics, Describe);

}  // namespace Physics

KILN_CLASS(RayHit);

}  // namespace kiln
