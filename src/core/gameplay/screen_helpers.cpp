/*
 * Converts lengths between density-independent units and pixels, and casts physics rays from a
 * camera to find what lies under a screen point or in the direction of a world point. The hit
 * tests form a chain: a form without a camera fetches the main one, a form without a hit supplies
 * a throwaway, and both end in the form that takes everything. That form builds the ray and leaves
 * the decision to a shared helper. No state is kept between calls, and the block at the end offers
 * the functions to scripts.
 */
#include "core/gameplay/screen_helpers.h"

#include "kiln/graphics/screen.h"
#include "kiln/reflect/class.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr float kBaseDpi = 160;

// Pixels per unit: at 320 dots an inch the scale is 2, so 10 units become 20 pixels and 20 pixels
// become 10 units. Answering 1 for a reading of 0 also keeps the Pixel2Dp forms from dividing by
// zero.
float DpScale() { return Screen::Dpi() == 0 ? 1 : Screen::Dpi() / kBaseDpi; }

// Callers dereference the result without a check, so a missing camera has to end in the throw
// here.
Camera& MainCamera() {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) throw Error("there is no main camera");
  return *camera;
}

// A null camera means the main one here, which is looked up only in that case. The hit tests that
// take a camera don't come through here: for them null means the answer is false.
Camera& Given(const Ref<Camera>& camera) { return camera ? *camera : MainCamera(); }

// Compares addresses, so a collider on a child or a parent of the object does not count as its
// own.
bool IsOwn(const RayHit& hit, const SceneObject& object) { return hit.collider && &hit.collider->Object() == &object; }

// The two modes leave `hit` differently on a false answer. With `rayCastAll` it stays cleared
// unless the object is found; without it, `hit` holds the nearest thing struck even when that
// belongs to another object.
bool Hits(const Ray& ray, const SceneObject& object, RayHit& hit, bool rayCastAll) {
  hit = {};
  if (rayCastAll) {
    // The first match in the order of the returned list wins; distances are not compared here.
    for (const RayHit& each : Physics::CastRayAll(ray)) {
      if (!IsOwn(each, object)) continue;
      hit = each;
      return true;
    }
    return false;
  }
  const std::optional<RayHit> nearest = Physics::CastRay(ray);
  if (!nearest) return false;
  hit = *nearest;
  return IsOwn(hit, object);
}

// Only the direction of the point matters: from a camera at the origin, (0, 0, 5) and (0, 0, 50)
// give the same ray.
Ray TowardsWorld(const Camera& camera, const Vector3& worldPoint) {
  const Vector3 origin = camera.GetTransform().Position();
  return {origin, Normalized(worldPoint - origin)};
}

}  // namespace

float ZNUtils::Dp2Pixel(float dp) { return dp * DpScale(); }
Vector2 ZNUtils::Dp2Pixel(const Vector2& dp) { return dp * DpScale(); }
Vector3 ZNUtils::Dp2Pixel(const Vector3& dp) { return dp * DpScale(); }
float ZNUtils::Pixel2Dp(float pixels) { return pixels / DpScale(); }
Vector2 ZNUtils::Pixel2Dp(const Vector2& pixels) { return pixels / DpScale(); }
Vector3 ZNUtils::Pixel2Dp(const Vector3& pixels) { return pixels / DpScale(); }

Vector3 ZNUtils::QueryPositionInScreen(const SceneObject& object, Ref<Camera> camera) {
  Vector3 point = Given(camera).WorldToScreenPoint(object.GetTransform().Position());
  // Dropping the depth makes QueryDistanceInScreen measure across the screen only, however far
  // apart the objects are in depth.
  point.z = 0;
  return point;
}

// Positions of (100, 100) and (400, 500) are 500 pixels apart. Both queries leave the camera out,
// so this throws when there is no main one.
float ZNUtils::QueryDistanceInScreen(const SceneObject& start, const SceneObject& end) {
  return glm::distance(QueryPositionInScreen(start), QueryPositionInScreen(end));
}

bool ZNUtils::ScreenPointRaycastClosestPoint(const Vector3& screenPt, RayHit& hit, int layerMask, float distance,
                                             Ref<Camera> camera) {
  // Cleared before the cast, so that a miss doesn't leave the caller with the result of an earlier
  // call.
  hit = {};
  const std::vector<RayHit> hits = Physics::CastRayAll(Given(camera).ScreenPointToRay(screenPt), distance, layerMask);
  if (hits.empty()) return false;
  // Searches by distance instead of relying on the order of the list. The check for an empty list
  // must come first, since there would be no element to dereference.
  hit = *std::ranges::min_element(hits, {}, &RayHit::distance);
  return true;
}

// The camera is tested before it is used to build the ray, and `hit` is cleared even when there is
// none.
bool ZNUtils::IsScreenPointHitGameObject(const Vector3& screenPt, const SceneObject& object, const Ref<Camera>& camera,
                                         RayHit& hit, bool rayCastAll) {
  hit = {};
  return camera && Hits(camera->ScreenPointToRay(screenPt), object, hit, rayCastAll);
}

bool ZNUtils::IsScreenPointHitGameObject(const Vector3& screenPt, const SceneObject& object, const Ref<Camera>& camera,
                                         bool rayCastAll) {
  RayHit hit;
  return IsScreenPointHitGameObject(screenPt, object, camera, hit, rayCastAll);
}

// Unlike the forms that are handed a null camera, this one throws when there is no main camera.
bool ZNUtils::IsScreenPointHitGameObject(const Vector3& screenPt, const SceneObject& object, bool rayCastAll) {
  return IsScreenPointHitGameObject(screenPt, object, &MainCamera(), rayCastAll);
}

bool ZNUtils::IsScreenPointHitGameObject(const Vector3& screenPt, const SceneObject& object, RayHit& hit,
                                         bool rayCastAll) {
  return IsScreenPointHitGameObject(screenPt, object, &MainCamera(), hit, rayCastAll);
}

// Differs from the screen test only in its ray, which starts at the camera's position and aims at
// the world point.
bool ZNUtils::IsWorldPointHitGameObject(const Vector3& worldPoint, const SceneObject& object, const Ref<Camera>& camera,
                                        RayHit& hit, bool rayCastAll) {
  hit = {};
  return camera && Hits(TowardsWorld(*camera, worldPoint), object, hit, rayCastAll);
}

bool ZNUtils::IsWorldPointHitGameObject(const Vector3& worldPoint, const SceneObject& object, const Ref<Camera>& camera,
                                        bool rayCastAll) {
  RayHit hit;
  return IsWorldPointHitGameObject(worldPoint, object, camera, hit, rayCastAll);
}

bool ZNUtils::IsWorldPointHitGameObject(const Vector3& worldPoint, const SceneObject& object, bool rayCastAll) {
  return IsWorldPointHitGameObject(worldPoint, object, &MainCamera(), rayCastAll);
}

bool ZNUtils::IsWorldPointHitGameObject(const Vector3& worldPoint, const SceneObject& object, RayHit& hit,
                                        bool rayCastAll) {
  return IsWorldPointHitGameObject(worldPoint, object, &MainCamera(), hit, rayCastAll);
}

// Overloaded names need the function type spelled out to pick one form. The defaults repeat those
// of the header and belong to the last parameters, so a change to one place has to be made in the
// other too.
KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  using V3 = const Vector3&;
  using Object = const SceneObject&;
  using CameraRef = const Ref<Camera>&;
  // A script passes no outputs, so the forms that differ only in one are a single form here, which gives the hit after
  // the answer.
  c.Static<float (*)(float)>("Dp2Pixel", &ZNUtils::Dp2Pixel)
      .Names({"dp"})
      .Static<Vector2 (*)(const Vector2&)>("Dp2Pixel", &ZNUtils::Dp2Pixel)
      .Names({"dp"})
      .Static<Vector3 (*)(V3)>("Dp2Pixel", &ZNUtils::Dp2Pixel)
      .Names({"dp"})
      .Static<float (*)(float)>("Pixel2Dp", &ZNUtils::Pixel2Dp)
      .Names({"pixels"})
      .Static<Vector2 (*)(const Vector2&)>("Pixel2Dp", &ZNUtils::Pixel2Dp)
      .Names({"pixels"})
      .Static<Vector3 (*)(V3)>("Pixel2Dp", &ZNUtils::Pixel2Dp)
      .Names({"pixels"})
      .Static("QueryPositionInScreen", &ZNUtils::QueryPositionInScreen)
      .Names({"object", "camera"})
      .Defaults(Ref<Camera>())
      .Static("QueryDistanceInScreen", &ZNUtils::QueryDistanceInScreen)
      .Names({"start", "end"})
      .Static("ScreenPointRaycastClosestPoint", &ZNUtils::ScreenPointRaycastClosestPoint)
      .Names({"screenPt", "hit", "layerMask", "distance", "camera"})
      .Defaults(std::numeric_limits<float>::max(), Ref<Camera>())
      .Static<bool (*)(V3, Object, CameraRef, RayHit&, bool)>("IsScreenPointHitGameObject",
                                                              &ZNUtils::IsScreenPointHitGameObject)
      .Names({"screenPt", "go", "camera", "hit", "rayCastAll"})
      .Defaults(false)
      .Static<bool (*)(V3, Object, RayHit&, bool)>("IsScreenPointHitGameObject", &ZNUtils::IsScreenPointHitGameObject)
      .Names({"screenPt", "go", "hit", "rayCastAll"})
      .Defaults(false)
      .Static<bool (*)(V3, Object, CameraRef, RayHit&, bool)>("IsWorldPointHitGameObject",
                                                              &ZNUtils::IsWorldPointHitGameObject)
      .Names({"worldPt", "go", "camera", "hit", "rayCastAll"})
      .Defaults(false)
      .Static<bool (*)(V3, Object, RayHit&, bool)>("IsWorldPointHitGameObject", &ZNUtils::IsWorldPointHitGameObject)
      .Names({"worldPt", "go", "hit", "rayCastAll"})
      .Defaults(false);
});

}  // namespace plumwick
