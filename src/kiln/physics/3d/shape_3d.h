#pragma once

#include <btBulletCollisionCommon.h>

#include "kiln/physics/simulation.h"

namespace kiln::physics {

/// Where a ray meets a shape, in the shape's frame.
struct ShapeHit {
  float distance;
  Vector3 normal;
  Vector2 textureCoord;
};

/// A 3D collider's geometry: what queries meet, and what Bullet simulates.
class Shape3D : public Shape {
 public:
  enum class Kind { kSphere, kConvex, kTriangles };

  static std::shared_ptr<Shape3D> Box(const Vector3& center, const glm::mat3& axes);
  static std::shared_ptr<Shape3D> Sphere(const Vector3& center, float radius);
  static std::shared_ptr<Shape3D> Hull(const std::vector<Vector3>& points);
  static std::shared_ptr<Shape3D> Triangles(std::vector<Vector3> positions, std::vector<int> indices,
                                            std::vector<Vector2> uvs);

  /// The nearest meeting within `reach`. A convex shape is met only from outside, and triangles from the front.
  std::optional<ShapeHit> Cast(const Ray& ray, float reach) const;

  /// What Bullet collides, placed at `offset` in the shape's frame.
  btCollisionShape* Native() const { return native_.get(); }

  /// What a body that is not kinematic collides, which is always convex.
  btCollisionShape* SolidNative() const;
  const Vector3& Offset() const { return offset_; }

  Kind GetKind() const { return kind_; }

 private:
  std::optional<ShapeHit> CastSphere(const Ray& ray, float reach) const;
  std::optional<ShapeHit> CastConvex(const Ray& ray, float reach) const;
  std::optional<ShapeHit> CastTriangles(const Ray& ray, float reach) const;

  Kind kind_ = Kind::kConvex;
  Vector3 center_;
  float radius_ = 0;
  std::vector<Vector4> planes_;  ///< Inside where dot(normal, p) <= w.
  std::vector<Vector3> positions_;
  std::vector<int> indices_;
  std::vector<Vector2> uvs_;
  Vector3 offset_;
  std::unique_ptr<btTriangleIndexVertexArray> meshData_;
  std::unique_ptr<btCollisionShape> native_;
  std::shared_ptr<Shape3D> hull_;
};

}  // namespace kiln::physics
