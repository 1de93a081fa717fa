#pragma once

#include "kiln/input/raycaster.h"
#include "kiln/physics/collider_base.h"

namespace kiln {

/// Lets the event system find colliders through the camera on its object: those on layers that the camera draws and
/// `eventMask` allows, between its clipping planes.
class ColliderRaycaster : public Raycaster {
 public:
  int eventMask = kAllLayers;

  void Raycast(const Vector2& screenPoint, std::vector<PointerHit>& hits) final;

  static void Describe(Class<ColliderRaycaster>& c);

 private:
  /// Gives all of each hit but its camera.
  virtual std::vector<PointerHit> Cast(const Ray& ray, float distance, int layers) const = 0;
};

class PhysicsRaycaster : public ColliderRaycaster {
 public:
  static void Describe(Class<PhysicsRaycaster>& c);

 private:
  std::vector<PointerHit> Cast(const Ray& ray, float distance, int layers) const override;
};

/// A collider is in front where the renderer on its object is.
class PhysicsRaycaster2D : public ColliderRaycaster {
 public:
  static void Describe(Class<PhysicsRaycaster2D>& c);

 private:
  std::vector<PointerHit> Cast(const Ray& ray, float distance, int layers) const override;
};

}  // namespace kiln
