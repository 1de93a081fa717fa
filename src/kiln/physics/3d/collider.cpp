/*
 * Builds the shapes of 3D colliders for World3D and registers their properties. The stretch handed
 * to MakeShape is worked into the geometry here, so a finished shape needs only a turn and a move
 * to reach the world. Errors from the Shape3D factories pass through to the caller.
 */
#include "kiln/physics/3d/collider.h"

#include "kiln/graphics/meshes/mesh.h"
#include "kiln/physics/3d/shape_3d.h"
#include "kiln/physics/3d/world_3d.h"

namespace kiln {

using physics::Shape3D;

physics::Simulation& Collider::GetSimulation() const { return Service<physics::World3D>(); }

void Collider::Describe(Class<Collider>& c) { c.Base<ColliderBase>().Property("attachedBody", &Collider::Body); }

std::shared_ptr<physics::Shape> BoxCollider::MakeShape(const glm::mat3& stretch) const {
  glm::mat3 half(1);
  // The columns become half sides: size (2, 4, 6) gives lengths 1, 2 and 3, and a stretch that
  // doubles x makes the first (2, 0, 0).
  for (int axis = 0; axis < 3; ++axis) half[axis][axis] = size_[axis] / 2;
  return Shape3D::Box(stretch * center_, stretch * half);
}

void BoxCollider::Describe(Class<BoxCollider>& c) {
  c.Base<Collider>()
      .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter, kSaved | kScript)
      .Property("size", &BoxCollider::Size, &BoxCollider::SetSize, kSaved | kScript);
}

std::shared_ptr<physics::Shape> SphereCollider::MakeShape(const glm::mat3& stretch) const {
  // The longest stretched axis decides: lengths 1, 3 and 2 turn a radius of 0.5 into 1.5.
  const float scale = std::max({glm::length(stretch[0]), glm::length(stretch[1]), glm::length(stretch[2])});
  return Shape3D::Sphere(stretch * center_, radius_ * scale);
}

void SphereCollider::Describe(Class<SphereCollider>& c) {
  c.Base<Collider>()
      .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter, kSaved | kScript)
      .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius, kSaved | kScript);
}

std::shared_ptr<physics::Shape> MeshCollider::MakeShape(const glm::mat3& stretch) const {
  if (!mesh_) return nullptr;
  std::vector<Vector3> positions = mesh_->Positions();
  // Works on a copy, so the mesh keeps its own positions.
  for (Vector3& position : positions) position = stretch * position;
  if (isConvex_) return Shape3D::Hull(positions);
  return Shape3D::Triangles(std::move(positions), mesh_->Triangles(), mesh_->Uvs());
}

// Stands for edits inside the mesh, which do not pass through SetMesh.
uint64_t MeshCollider::SourceVersion() const { return mesh_ ? mesh_->Version() : 0; }

void MeshCollider::Describe(Class<MeshCollider>& c) {
  c.Base<Collider>()
      .Property("mesh", &MeshCollider::GetMesh, &MeshCollider::SetMesh, kSaved | kScript)
      .Property("convex", &MeshCollider::IsConvex, &MeshCollider::SetConvex, kSaved | kScript);
}

KILN_CLASS(Collider);
KILN_CLASS(BoxCollider);
KILN_CLASS(SphereCollider);
KILN_CLASS(MeshCollider);

}  // namespace kiln
