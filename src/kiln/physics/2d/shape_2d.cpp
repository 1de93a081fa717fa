/*
 * Builds collider geometry from the convex pieces that Box2D can take, and tests points and probes
 * against them. An outline is first rid of corners that are too close and wound counter-clockwise,
 * then kept whole if it can be, or else cut into triangles. Geometry without a usable size throws
 * before any piece is handed out. Measure comes last in both makers, as it takes the bounds from
 * the finished pieces.
 */
#include "kiln/physics/2d/shape_2d.h"

namespace kiln::physics {
namespace {

/// Closer than this, two corners are one to Box2D.
constexpr float kWeld = b2_linearSlop;

// Positive when b points counter-clockwise of a, negative when clockwise, zero when they are
// parallel.
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// Positive for a counter-clockwise outline. The unit square from (0, 0) by way of (1, 0) sums to 0
// + 1 + 1 + 0, so its area is 1.
float SignedArea(const std::vector<Vector2>& points) {
  float area = 0;
  for (size_t i = 0; i < points.size(); ++i) area += Cross(points[i], points[(i + 1) % points.size()]);
  return area / 2;
}

// Expects counter-clockwise points. A corner on a straight line passes, as its cross product is 0.
bool IsConvex(const std::vector<Vector2>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2& a = points[i];
    const Vector2& b = points[(i + 1) % points.size()];
    const Vector2& c = points[(i + 2) % points.size()];
    if (Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

// Expects a, b and c counter-clockwise. A point on an edge counts as inside, so a corner that
// merely touches a possible ear blocks it.
bool IsInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Whether Box2D can take the points as one polygon, which it would otherwise quietly replace with a box.
bool IsSolid(const std::vector<Vector2>& points) {
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (glm::distance(points[i], points[j]) < kWeld) return false;
    }
  }
  return SignedArea(points) > kWeld * kWeld;
}

}  // namespace

Shape2D::Piece Shape2D::Piece::Moved(const b2Transform& transform) const {
  Piece moved = *this;
  if (isCircle) {
    moved.circle.m_p = b2Mul(transform, circle.m_p);
  } else {
    b2Vec2 corners[b2_maxPolygonVertices];
    for (int i = 0; i < polygon.m_count; ++i) corners[i] = b2Mul(transform, polygon.m_vertices[i]);
    // Set works out the normals and the centroid again, which a mere copy of the moved corners
    // would leave as they were.
    moved.polygon.Set(corners, polygon.m_count);
  }
  return moved;
}

std::shared_ptr<Shape2D> Shape2D::Circle(const Vector2& center, float radius) {
  // Put this way round so that NaN throws too; `radius <= kWeld` would let it by.
  if (!(radius > kWeld)) throw Error("a circle's radius cannot be {}", radius);
  auto shape = std::make_shared<Shape2D>();
  Piece& piece = shape->pieces_.emplace_back();
  piece.isCircle = true;
  piece.circle.m_p.Set(center.x, center.y);
  piece.circle.m_radius = radius;
  shape->Measure();
  return shape;
}

std::shared_ptr<Shape2D> Shape2D::Outline(std::vector<Vector2> points) {
  for (const Vector2& point : points) {
    if (!IsFinite(point)) throw Error("its outline has a point that is not finite");
  }
  // Corners that Box2D would weld go, as do those on a straight line.
  std::vector<Vector2> corners;
  for (const Vector2& point : points) {
    // Measured from the last corner kept, not the last point seen, so a long run of tiny steps
    // still leaves corners along its way.
    if (corners.empty() || glm::distance(corners.back(), point) >= kWeld) corners.push_back(point);
  }
  while (corners.size() > 1 && glm::distance(corners.front(), corners.back()) < kWeld) corners.pop_back();
  if (corners.size() < 3 || std::abs(SignedArea(corners)) < kWeld * kWeld) {
    throw Error("its outline of {} points has no area", points.size());
  }
  // The convexity test and the ear clipping below both rely on a counter-clockwise winding.
  if (SignedArea(corners) < 0) std::ranges::reverse(corners);

  auto shape = std::make_shared<Shape2D>();
  // A convex outline with more corners than b2_maxPolygonVertices fails IsSolid and is cut up like
  // a concave one.
  if (IsConvex(corners) && IsSolid(corners)) {
    shape->AddPolygon(corners);
  } else {
    // Clips ears: each corner that turns the outline's way, with no other corner inside its triangle.
    while (corners.size() > 3) {
      bool clipped = false;
      for (size_t i = 0; i < corners.size() && !clipped; ++i) {
        const size_t n = corners.size();
        // Adding n first keeps the unsigned index from wrapping: for i = 0 and n = 5 it gives 4.
        const Vector2& a = corners[(i + n - 1) % n];
        const Vector2& b = corners[i];
        const Vector2& c = corners[(i + 1) % n];
        if (Cross(b - a, c - b) <= 0) continue;
        bool isEar = true;
        for (size_t j = 0; j < n && isEar; ++j) {
          if (j != i && j != (i + n - 1) % n && j != (i + 1) % n) isEar = !IsInTriangle(corners[j], a, b, c);
        }
        if (!isEar) continue;
        // A sliver that Box2D could not take adds no piece, but its corner is still clipped so
        // that the rest can go on.
        if (IsSolid({a, b, c})) shape->AddPolygon({a, b, c});
        // This leaves a, b and c stale, so the piece is added before it, and `clipped` ends the
        // search after it.
        corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
      }
      if (!clipped) throw Error("its outline crosses itself");
    }
    if (IsSolid(corners)) shape->AddPolygon(corners);
    if (shape->pieces_.empty()) throw Error("its outline of {} points has no area", points.size());
  }
  shape->Measure();
  return shape;
}

void Shape2D::AddPolygon(const std::vector<Vector2>& points) {
  b2Vec2 corners[b2_maxPolygonVertices];
  for (size_t i = 0; i < points.size(); ++i) corners[i].Set(points[i].x, points[i].y);
  pieces_.emplace_back().polygon.Set(corners, static_cast<int32>(points.size()));
}

void Shape2D::Measure() {
  b2AABB box;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    b2AABB piece;
    pieces_[i].Get().ComputeAABB(&piece, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    // A b2AABB starts out uninitialised, so the first piece has to set the box before others can
    // widen it.
    if (i == 0) {
      box = piece;
    } else {
      box.Combine(piece);
    }
  }
  bounds = Bounds::Between({box.lowerBound.x, box.lowerBound.y, 0}, {box.upperBound.x, box.upperBound.y, 0});
}

bool Shape2D::Overlaps(const b2Transform& transform, const b2Shape& probe, const b2Transform& probeTransform) const {
  return std::ranges::any_of(pieces_, [&](const Piece& piece) {
    return b2TestOverlap(&piece.Get(), 0, &probe, 0, transform, probeTransform);
  });
}

bool Shape2D::Contains(const b2Transform& transform, const Vector2& point) const {
  return std::ranges::any_of(pieces_, [&](const Piece& piece) {
    return piece.Get().TestPoint(transform, {point.x, point.y});
  });
}

}  // namespace kiln::physics
