/*
 * Builds 3D collision shapes and casts rays at them. Each factory checks its input, throws an
 * Error if it is degenerate, and fills two forms side by side: a Bullet shape for the simulation,
 * and plain geometry (planes, a sphere or triangles) for Cast. Rays therefore meet the exact
 * geometry, without Bullet's margins or least thickness. Cast expects a ray in the shape's own
 * frame with a direction of unit length, and its distances rely on that. A triangle shape also
 * carries a convex hull of its points, which SolidNative hands out in its place.
 */
#include "kiln/physics/3d/shape_3d.h"

#include <LinearMath/btConvexHullComputer.h>

#include <limits>

namespace kiln::physics {
namespace {

/// Bullet's least half side of a box, so that a flat one still stops things.
constexpr float kThinnest = 0.005f;

/// The skin that Bullet keeps around a hull.
constexpr float kHullMargin = 0.005f;

constexpr float kNoReach = std::numeric_limits<float>::infinity();

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }

Bounds BoundsOf(const std::vector<Vector3>& points) {
  // Starts inside out so that the first point sets both corners; with no points that state must
  // not get out, hence the empty Bounds at the end.
  Vector3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (const Vector3& point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return points.empty() ? Bounds{} : Bounds::Between(low, high);
}

// Negative entries on the diagonal pass, as a mirrored box is still in line with the axes; Box
// takes their absolute values.
bool IsDiagonal(const glm::mat3& m) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (row != column && std::abs(m[column][row]) > kNegligibleLength) return false;
    }
  }
  return true;
}

}  // namespace

// The columns of axes run from the centre to the middle of each side, and need not be at right
// angles once a stretch has sheared them.
std::shared_ptr<Shape3D> Shape3D::Box(const Vector3& center, const glm::mat3& axes) {
  int flatSides = 0;
  for (int i = 0; i < 3; ++i) flatSides += glm::length(axes[i]) < kNegligibleLength;
  if (flatSides > 1) throw Error("a box needs two sides that are not 0 long");

  auto shape = std::make_shared<Shape3D>();
  shape->kind_ = Kind::kConvex;
  Vector3 reach;
  for (int i = 0; i < 3; ++i) {
    const Vector3 &a = axes[i], &b = axes[(i + 1) % 3], &c = axes[(i + 2) % 3];
    // Taken from the other two axes rather than from a itself, so that it stays square to the face
    // of a sheared box.
    Vector3 normal = Normalized(glm::cross(b, c));
    // With half sides (1, 0, 0), (0, 2, 0) and 0, the first pass has no cross product; the longer
    // neighbour is y, and a without its part along y gives the normal x.
    if (normal == Vector3(0)) {
      // The box is flat, and this side lies across it.
      const Vector3 along = Normalized(glm::length(b) > glm::length(c) ? b : c);
      normal = Normalized(a - glm::dot(a, along) * along);
    }
    const float half = std::abs(glm::dot(normal, a));
    const float middle = glm::dot(normal, center);
    // A point p is inside when dot(normal, p) <= w for each plane. Centre 5 and half side 1 on x
    // give (x, 6) and (-x, -4), which is 4 <= x <= 6. Across a flat side, half is 0 and the two
    // planes coincide.
    shape->planes_.emplace_back(normal, middle + half);
    shape->planes_.emplace_back(-normal, -middle + half);
    // Summed absolute axes give half the box around a turned one: (1, 1, 0), (-1, 1, 0) and (0, 0,
    // 1) reach (2, 2, 1).
    reach += glm::abs(a);
  }
  shape->bounds = {center, reach * 2.0f};

  if (IsDiagonal(axes)) {
    const Vector3 half = glm::max(glm::abs(Vector3(axes[0][0], axes[1][1], axes[2][2])), Vector3(kThinnest));
    shape->native_ = std::make_unique<btBoxShape>(ToBullet(half));
    // btBoxShape is centred on its origin, so the centre travels apart from it. The hull below has
    // the centre in its points and needs no offset.
    shape->offset_ = center;
  } else {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const float x : {-1.0f, 1.0f}) {
      for (const float y : {-1.0f, 1.0f}) {
        // Passing false puts off the update of the hull's bounds, so recalcLocalAabb must follow
        // the last point.
        for (const float z : {-1.0f, 1.0f}) hull->addPoint(ToBullet(center + axes * Vector3(x, y, z)), false);
      }
    }
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    shape->native_ = std::move(hull);
  }
  return shape;
}

std::shared_ptr<Shape3D> Shape3D::Sphere(const Vector3& center, float radius) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(radius > kNegligibleLength)) throw Error("a sphere's radius cannot be {}", radius);
  auto shape = std::make_shared<Shape3D>();
  shape->kind_ = Kind::kSphere;
  shape->center_ = center;
  shape->radius_ = radius;
  shape->bounds = {center, Vector3(radius * 2)};
  shape->native_ = std::make_unique<btSphereShape>(radius);
  shape->offset_ = center;
  return shape;
}

std::shared_ptr<Shape3D> Shape3D::Hull(const std::vector<Vector3>& points) {
  if (points.size() < 4) throw Error("a hull needs 4 points or more, not {}", points.size());
  btConvexHullComputer computer;
  // A closed solid has at least four faces; points in one plane give fewer.
  if (computer.compute(&points[0].x, sizeof(Vector3), static_cast<int>(points.size()), 0, 0) < 0 ||
      computer.faces.size() < 4) {
    throw Error("its points lie in a plane");
  }

  auto shape = std::make_shared<Shape3D>();
  shape->kind_ = Kind::kConvex;
  std::vector<Vector3> corners;
  for (int i = 0; i < computer.vertices.size(); ++i) {
    const btVector3& v = computer.vertices[i];
    corners.emplace_back(v.x(), v.y(), v.z());
  }
  // The mean of the corners lies within the hull, so it can tell which way is outwards for each
  // face.
  Vector3 middle;
  for (const Vector3& corner : corners) middle += corner / static_cast<float>(corners.size());

  float thickness = 0;
  for (int face = 0; face < computer.faces.size(); ++face) {
    // Newell's normal stands up to corners that lie in a line.
    const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[face]];
    const btConvexHullComputer::Edge* edge = first;
    Vector3 normal;
    do {
      const Vector3& p = corners[edge->getSourceVertex()];
      const Vector3& q = corners[edge->getTargetVertex()];
      normal += Vector3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
      edge = edge->getNextEdgeOfFace();
    } while (edge != first);
    normal = Normalized(normal);
    if (normal == Vector3(0)) continue;
    const Vector3& corner = corners[first->getSourceVertex()];
    // Makes the normal point outwards whichever way the face's edges run, as CastConvex needs.
    if (glm::dot(normal, corner - middle) < 0) normal = -normal;
    const float offset = glm::dot(normal, corner);
    thickness = std::max(thickness, offset - glm::dot(normal, middle));
    shape->planes_.emplace_back(normal, offset);
  }
  // The thickness is still 0 if every face was skipped, so a hull without planes is refused here
  // as well.
  if (thickness < kNegligibleLength) throw Error("its points lie in a plane");

  // Bullet copies the points, so corners may go when this returns.
  auto native = std::make_unique<btConvexHullShape>(&corners[0].x, static_cast<int>(corners.size()), sizeof(Vector3));
  native->setMargin(kHullMargin);
  shape->native_ = std::move(native);
  shape->bounds = BoundsOf(corners);
  return shape;
}

std::shared_ptr<Shape3D> Shape3D::Triangles(std::vector<Vector3> positions, std::vector<int> indices,
                                            std::vector<Vector2> uvs) {
  if (indices.size() < 3) throw Error("its mesh has no triangles");
  float area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector3& a = positions[indices[i]];
    // This is twice the triangle's area, which does for a test against nearly nothing.
    area += glm::length(glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a));
  }
  if (!(area > kNegligibleLength * kNegligibleLength)) throw Error("its triangles have no area");

  auto shape = std::make_shared<Shape3D>();
  shape->kind_ = Kind::kTriangles;
  // Must come before the positions are moved away.
  shape->bounds = BoundsOf(positions);
  shape->positions_ = std::move(positions);
  shape->indices_ = std::move(indices);
  // Texture coordinates are used only if there is one for each position; otherwise they are
  // dropped and hits report zero.
  if (uvs.size() == shape->positions_.size()) shape->uvs_ = std::move(uvs);
  try {
    shape->hull_ = Hull(shape->positions_);
  } catch (const Error&) {
    // A flat mesh stops things only where it is fixed.
  }
  // Bullet keeps pointers into these two vectors instead of copying them, so this has to follow
  // the moves, and neither may be resized while the shape lives.
  shape->meshData_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(shape->indices_.size() / 3), shape->indices_.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(shape->positions_.size()), &shape->positions_[0].x, static_cast<int>(sizeof(Vector3)));
  shape->native_ = std::make_unique<btBvhTriangleMeshShape>(shape->meshData_.get(), true);
  return shape;
}

// The form for a body that moves, since btBvhTriangleMeshShape is meant for fixed ones. Null for a
// mesh whose points gave no hull.
btCollisionShape* Shape3D::SolidNative() const {
  if (kind_ != Kind::kTriangles) return native_.get();
  return hull_ ? hull_->Native() : nullptr;
}

std::optional<ShapeHit> Shape3D::Cast(const Ray& ray, float reach) const {
  switch (kind_) {
    case Kind::kSphere:
      return CastSphere(ray, reach);
    case Kind::kConvex:
      return CastConvex(ray, reach);
    case Kind::kTriangles:
      return CastTriangles(ray, reach);
  }
  return std::nullopt;
}

std::optional<ShapeHit> Shape3D::CastSphere(const Ray& ray, float reach) const {
  const Vector3 toCenter = center_ - ray.origin;
  const float along = glm::dot(toCenter, ray.direction);
  const float squaredMiss = glm::dot(toCenter, toCenter) - along * along;
  const float squaredRadius = radius_ * radius_;
  // The second test drops rays that start inside.
  if (squaredMiss > squaredRadius || glm::dot(toCenter, toCenter) < squaredRadius) return std::nullopt;
  // From the origin along z, a sphere of radius 1 centred at z = 5 has along 5 and miss 0, so the
  // hit is at 5 - 1 = 4. A sphere behind gives a negative distance.
  const float distance = along - std::sqrt(squaredRadius - squaredMiss);
  if (distance < 0 || distance > reach) return std::nullopt;
  return ShapeHit{distance, Normalized(ray.At(distance) - center_), {}};
}

std::optional<ShapeHit> Shape3D::CastConvex(const Ray& ray, float reach) const {
  // Narrows the stretch of the ray that is inside all the planes so far. For 4 <= x <= 6 and a ray
  // from 0 along x, the plane (x, 6) sets exit to 6 and (-x, -4) sets enter to 4 with normal -x.
  // As exit starts at reach, a reach of 3 ends in a miss.
  float enter = -kNoReach, exit = reach;
  Vector3 normal;
  for (const Vector4& plane : planes_) {
    const Vector3 n(plane);
    const float facing = glm::dot(n, ray.direction);
    const float room = plane.w - glm::dot(n, ray.origin);  // positive on the inside
    // A ray parallel to the plane never crosses it, and dividing by facing would be meaningless:
    // it is either outside for good or not limited by this plane.
    if (std::abs(facing) < 1e-9f) {
      if (room < 0) return std::nullopt;
      continue;
    }
    const float t = room / facing;
    if (facing < 0) {
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else {
      exit = std::min(exit, t);
    }
    // Equal values must pass, because a flat box is entered and left at the same distance.
    if (enter > exit) return std::nullopt;
  }
  // A ray that starts inside meets nothing.
  if (enter < 0 || enter > reach) return std::nullopt;
  return ShapeHit{enter, normal, {}};
}

std::optional<ShapeHit> Shape3D::CastTriangles(const Ray& ray, float reach) const {
  std::optional<ShapeHit> nearest;
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const Vector3& a = positions_[indices_[i]];
    const Vector3 ab = positions_[indices_[i + 1]] - a;
    const Vector3 ac = positions_[indices_[i + 2]] - a;
    const Vector3 front = glm::cross(ab, ac);  // towards whoever sees the corners go clockwise
    // Skips triangles seen from behind or edge on.
    if (glm::dot(front, ray.direction) >= 0) continue;
    const Vector3 p = glm::cross(ray.direction, ac);
    const float determinant = glm::dot(ab, p);
    if (std::abs(determinant) < 1e-12f) continue;
    const Vector3 toOrigin = ray.origin - a;
    // u and v are the weights of the second and third corners, and the first has the rest; a
    // negative weight or a sum above 1 lies outside the triangle.
    const float u = glm::dot(toOrigin, p) / determinant;
    if (u < 0 || u > 1) continue;
    const Vector3 q = glm::cross(toOrigin, ab);
    const float v = glm::dot(ray.direction, q) / determinant;
    if (v < 0 || u + v > 1) continue;
    const float distance = glm::dot(ac, q) / determinant;
    if (distance < 0 || distance > reach || (nearest && nearest->distance <= distance)) continue;
    Vector2 textureCoord;
    if (!uvs_.empty()) {
      // With u = 0.25 and v = 0.5 the first corner also weighs 0.25, so corners (0, 0), (1, 0) and
      // (0, 1) give (0.25, 0.5).
      textureCoord = uvs_[indices_[i]] * (1 - u - v) + uvs_[indices_[i + 1]] * u + uvs_[indices_[i + 2]] * v;
    }
    nearest = ShapeHit{distance, Normalized(front), textureCoord};
  }
  return nearest;
}

}  // namespace kiln::physics
