#pragma once

#include <box2d/box2d.h>

#include "kiln/physics/simulation.h"

namespace kiln::physics {

/// A 2D collider's geometry: convex pieces in the frame of its object's position and turn about z.
class Shape2D : public Shape {
 public:
  /// One convex piece, as Box2D takes it.
  struct Piece {
    bool isCircle = false;
    b2CircleShape circle;
    b2PolygonShape polygon;

    const b2Shape& Get() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }

    /// The same piece, moved.
    Piece Moved(const b2Transform& transform) const;
  };

  static std::shared_ptr<Shape2D> Circle(const Vector2& center, float radius);

  /// Any outline that does not cross itself, in either winding.
  static std::shared_ptr<Shape2D> Outline(std::vector<Vector2> points);

  const std::vector<Piece>& Pieces() const { return pieces_; }

  /// Whether any piece, placed by `transform`, meets `probe`.
  bool Overlaps(const b2Transform& transform, const b2Shape& probe, const b2Transform& probeTransform) const;
  bool Contains(const b2Transform& transform, const Vector2& point) const;

 private:
  void AddPolygon(const std::vector<Vector2>& points);
  void Measure();

  std::vector<Piece> pieces_;
};

}  // namespace kiln::physics
