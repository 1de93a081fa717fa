/*
 * Turns the settings of 2D colliders into physics shapes and registers their properties for saving
 * and scripts. Each MakeShape works the stretch and the offset into the geometry itself, so that
 * the shape then needs only a position and a turn to be placed.
 */
#include "kiln/physics/2d/collider_2d.h"

#include "kiln/physics/2d/shape_2d.h"
#include "kiln/physics/2d/world_2d.h"

namespace kiln {
namespace {

// Keeps the x and y parts of the first two columns; whatever involves z is dropped.
glm::mat2 Flat(const glm::mat3& stretch) { return glm::mat2(stretch); }

}  // namespace

using physics::Shape2D;

physics::Simulation& Collider2D::GetSimulation() const { return Service<physics::World2D>(); }

void Collider2D::Describe(Class<Collider2D>& c) {
  c.Base<ColliderBase>()
      .Property("offset", &Collider2D::Offset, &Collider2D::SetOffset, kSaved | kScript)
      .Property("attachedBody", &Collider2D::Body);
}

std::shared_ptr<physics::Shape> BoxCollider2D::MakeShape(const glm::mat3& stretch) const {
  const glm::mat2 flat = Flat(stretch);
  const Vector2 half = size_ / 2.0f;
  const Vector2 center = Offset();
  // Size (2, 4) with offset (1, 0), unstretched, gives corners from (0, -2) to (2, 2). A mirroring
  // stretch reverses their winding, which Outline accepts.
  return Shape2D::Outline({flat * (center + Vector2(-half.x, -half.y)), flat * (center + Vector2(half.x, -half.y)),
                           flat * (center + Vector2(half.x, half.y)), flat * (center + Vector2(-half.x, half.y))});
}

void BoxCollider2D::Describe(Class<BoxCollider2D>& c) {
  c.Base<Collider2D>().Property("size", &BoxCollider2D::Size, &BoxCollider2D::SetSize, kSaved | kScript);
}

std::shared_ptr<physics::Shape> CircleCollider2D::MakeShape(const glm::mat3& stretch) const {
  const glm::mat2 flat = Flat(stretch);
  // The column lengths are the scales along x and y: a stretch of 2 by 3 makes a radius of 0.5
  // into 1.5.
  return Shape2D::Circle(flat * Offset(), radius_ * std::max(glm::length(flat[0]), glm::length(flat[1])));
}

void CircleCollider2D::Describe(Class<CircleCollider2D>& c) {
  c.Base<Collider2D>().Property("radius", &CircleCollider2D::Radius, &CircleCollider2D::SetRadius, kSaved | kScript);
}

std::shared_ptr<physics::Shape> PolygonCollider2D::MakeShape(const glm::mat3& stretch) const {
  // No points means no shape, where Outline would throw.
  if (points_.empty()) return nullptr;
  const glm::mat2 flat = Flat(stretch);
  std::vector<Vector2> points;
  for (const Vector2& point : points_) points.push_back(flat * (Offset() + point));
  return Shape2D::Outline(std::move(points));
}

void PolygonCollider2D::Describe(Class<PolygonCollider2D>& c) {
  c.Base<Collider2D>().Property("points", &PolygonCollider2D::Points, &PolygonCollider2D::SetPoints, kSaved | kScript);
}

KILN_CLASS(Collider2D);
KILN_CLASS(BoxCollider2D);
KILN_CLASS(CircleCollider2D);
KILN_CLASS(PolygonCollider2D);

}  // namespace kiln
