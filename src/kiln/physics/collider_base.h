#pragma once

#include "kiln/physics/body_base.h"
#include "kiln/physics/physics_material.h"

namespace kiln {

namespace physics {
class Shape;
}

inline constexpr int kAllLayers = -1;

/// What a query looks at unless told otherwise: everything but layer 2, which is for what rays should pass through.
inline constexpr int kDefaultRayLayers = ~(1 << 2);

/// What 2D and 3D colliders have in common. A collider is part of the nearest enabled body of its own world on or above
/// its object; without one it is scenery. One whose shape is empty, degenerate or absurdly large is logged once, and
/// touches nothing until it changes.
class ColliderBase : public Component {
 public:
  /// A trigger reports what overlaps it and stops nothing. One of the two must belong to a body.
  bool isTrigger = false;
  std::shared_ptr<PhysicsMaterial> material;

  /// The box around it in the world; of no size while it is disabled.
  Bounds WorldBounds();

  /// Lets the two pass through each other unreported, for as long as both live or until told otherwise.
  void IgnoreCollision(ColliderBase& other, bool ignore = true);
  bool Ignores(const ColliderBase& other) const;

  static void Describe(Class<ColliderBase>& c);

 protected:
  /// Stores a measure of the shape, which is made again when it is next needed.
  template <class T>
  void Reshape(T& measure, const T& value) {
    if (measure != value) isShapeStale_ = true;
    measure = value;
  }

  Ref<BodyBase> FindBody() const;

 private:
  friend class physics::Simulation;

  virtual physics::Simulation& GetSimulation() const = 0;

  /// The shape after `stretch`, which is what its transform does besides moving and turning it. Throws for one that
  /// cannot be made; null when there is nothing to make it of.
  virtual std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const = 0;

  /// Changes when something that the shape was made of, and that has no setter here, has.
  virtual uint64_t SourceVersion() const { return 0; }

  void OnEnable() override;
  void OnDisable() override;

  std::shared_ptr<physics::Shape> shape_;
  std::vector<Ref<ColliderBase>> ignored_;
  Ref<BodyBase> body_;
  glm::mat3 stretch_;
  uint64_t sourceVersion_ = 0;
  uint32_t transformVersion_ = 0;
  bool isShapeStale_ = true;
};

}  // namespace kiln
