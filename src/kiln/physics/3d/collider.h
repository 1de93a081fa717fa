#pragma once

#include "kiln/physics/3d/physics_body.h"
#include "kiln/physics/collider_base.h"

namespace kiln {

class Mesh;

/// A shape in 3D, measured in its object's own space.
class Collider : public ColliderBase {
 public:
  /// The body that it is part of, if any.
  Ref<PhysicsBody> Body() const { return FindBody().As<PhysicsBody>(); }

  static void Describe(Class<Collider>& c);

 private:
  physics::Simulation& GetSimulation() const override;
};

/// One of its sides may be 0 long: a flat box is hit from both sides.
class BoxCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& center) { Reshape(center_, center); }
  Vector3 Size() const { return size_; }
  void SetSize(const Vector3& size) { Reshape(size_, size); }

  static void Describe(Class<BoxCollider>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;

  Vector3 center_;
  Vector3 size_{1};
};

/// Stays round: it grows with the largest of its object's scales.
class SphereCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& center) { Reshape(center_, center); }
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Reshape(radius_, radius); }

  static void Describe(Class<SphereCollider>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;

  Vector3 center_;
  float radius_ = 0.5f;
};

/// The triangles of a mesh, which rays meet from the front only, or their convex hull. It follows changes to the mesh,
/// and has no shape without one. A body that is not kinematic always collides as the hull.
class MeshCollider : public Collider {
 public:
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(const std::shared_ptr<Mesh>& mesh) { Reshape(mesh_, mesh); }
  bool IsConvex() const { return isConvex_; }
  void SetConvex(bool isConvex) { Reshape(isConvex_, isConvex); }

  static void Describe(Class<MeshCollider>& c);

 private:
  std::shared_ptr<physics::Shape> MakeShape(const glm::mat3& stretch) const override;
  uint64_t SourceVersion() const override;

  std::shared_ptr<Mesh> mesh_;
  bool isConvex_ = false;
};

}  // namespace kiln
