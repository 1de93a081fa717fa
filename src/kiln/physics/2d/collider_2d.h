#pragma once

#include "kiln/physics/2d/physics_body_2d.h"
#include "kiln/physics/collider_base.h"

namespace kiln {

/// A shape in the x-y plane, measured in its object's own space. Its depth, the object's z, matters to queries only.
class Collider2D : public ColliderBase {
 public:
  Vector2 Offset() const { return offset_; }
  void SetOffset(const Vector2& offset) { Reshape(offset_, offset); }

  /// The body that it is part of, if any.
  Ref<PhysicsBody2D> Body() const { return FindBody().As<PhysicsBody2D>(); }

  static void Describe(Class<Collider2D>& c);

 private:
  physics::Simulation& GetSimulation() const override;

  Vector2 offset_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 Size() const { return size_; }
  void SetSize(const Vector2& size) { Reshape(size_, size); }

  static void Describe(Class<BoxCollider2D>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;

  Vector2 size_{1};
};

/// Stays round: it grows with the larger of its object's scales.
class CircleCollider2D : public Collider2D {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Reshape(radius_, radius); }

  static void Describe(Class<CircleCollider2D>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;

  float radius_ = 0.5f;
};

/// An outline that does not cross itself, convex or not, in either winding.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vector2> Points() const { return points_; }
  void SetPoints(const std::vector<Vector2>& points) { Reshape(points_, points); }

  static void Describe(Class<PolygonCollider2D>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;

  std::vector<Vector2> points_;
};

}  // namespace kiln
