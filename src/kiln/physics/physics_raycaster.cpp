/*
 * Turns a pointer position into collider hits for the event system. The base class makes a ray
 * from the camera on its object and hands it to the 2D or 3D Cast, which queries its own world.
 * The base then fills in the camera, corrects the distance and appends each hit to the caller's
 * list.
 */
#include "kiln/physics/physics_raycaster.h"

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/renderer.h"
#include "kiln/graphics/rendering.h"
#include "kiln/physics/2d/physics_2d.h"
#include "kiln/physics/3d/physics.h"

namespace kiln {

void ColliderRaycaster::Raycast(const Vector2& screenPoint, std::vector<PointerHit>& hits) {
  const Ref<Camera> camera = Object().GetComponent<Camera>();
  if (!camera || !camera->IsActiveAndEnabled() || !camera->GetPixelRect().Contains(screenPoint)) return;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  // The ray starts on the near plane, and goes on to the far one.
  const float ahead = glm::dot(ray.direction, camera->GetTransform().Forward());
  // A ray that runs across the view or backwards would make the divisions below explode or turn
  // negative.
  if (ahead < kNegligibleLength) return;
  // Clipping planes are measured along the camera's forward direction, but hits along the slanted
  // ray. With planes at 1 and 11 and `ahead` at 0.5, toNear is 2 and distance is 20.
  const float toNear = camera->nearClipPlane / ahead;
  const float distance = (camera->farClipPlane - camera->nearClipPlane) / ahead;
  for (PointerHit& hit : Cast(ray, distance, camera->cullingMask & eventMask)) {
    hit.camera = camera;
    // Cast measures from the near plane; this adds the stretch of ray before it.
    hit.distance += toNear;
    hits.push_back(std::move(hit));
  }
}

void ColliderRaycaster::Describe(Class<ColliderRaycaster>& c) {
  c.Base<Raycaster>().Field("eventMask", &ColliderRaycaster::eventMask, kSaved | kScript);
}

std::vector<PointerHit> PhysicsRaycaster::Cast(const Ray& ray, float distance, int layers) const {
  std::vector<PointerHit> hits;
  for (const RayHit& hit : Physics::CastRayAll(ray, distance, layers)) {
    hits.push_back({.object = &hit.collider->Object(),
                    .worldPosition = hit.point,
                    .worldNormal = hit.normal,
                    .distance = hit.distance});
  }
  return hits;
}

void PhysicsRaycaster::Describe(Class<PhysicsRaycaster>& c) { c.Base<ColliderRaycaster>().Export(); }

std::vector<PointerHit> PhysicsRaycaster2D::Cast(const Ray& ray, float distance, int layers) const {
  std::vector<PointerHit> hits;
  for (const Physics2D::Hit& hit : Physics2D::CollidersAlongRay(ray, distance, layers)) {
    PointerHit& found = hits.emplace_back();
    found.object = &hit.collider->Object();
    found.worldPosition = ray.At(hit.distance);
    // The normal faces straight back along the ray, whatever the collider's outline.
    found.worldNormal = -ray.direction;
    found.distance = hit.distance;
    // Without a renderer, the sorting fields keep the values that a new PointerHit has.
    if (const Ref<Renderer> renderer = hit.collider->Object().GetComponent<Renderer>()) {
      found.sortingLayer = SortingLayers::Rank(renderer->sortingLayerName);
      found.sortingOrder = renderer->sortingOrder;
    }
  }
  return hits;
}

void PhysicsRaycaster2D::Describe(Class<PhysicsRaycaster2D>& c) { c.Base<ColliderRaycaster>().Export(); }

KILN_CLASS(ColliderRaycaster);
KILN_CLASS(PhysicsRaycaster);
KILN_CLASS(PhysicsRaycaster2D);

}  // namespace kiln
