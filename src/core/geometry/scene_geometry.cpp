/*
 * Walks trees of scene objects to measure their world box, to change layers or shaders, and to
 * fuse their mesh colliders into one. Measuring and merging both carry local points through
 * matrices: the box grows corner by corner in world space, while merged vertices end up in the
 * target's own space. The measuring changes nothing; the other operations modify the objects they
 * are given.
 */
#include "core/geometry/scene_geometry.h"

#include "kiln/graphics/meshes/mesh.h"
#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/graphics/renderers/skinned_mesh_renderer.h"
#include "kiln/physics/3d/physics_body.h"
#include "kiln/reflect/class.h"

namespace plumwick {

using namespace kiln;

namespace {

/// The box of the object's own mesh, or of no size at its origin, in its own frame.
Bounds OwnBox(const SceneObject& object) {
  // A mesh filter with a mesh takes precedence; the skinned renderer is asked only without one,
  // and then for its own local box and not the mesh's.
  if (const Ref<MeshFilter> filter = object.GetComponent<MeshFilter>(); filter && filter->sharedMesh) {
    return filter->sharedMesh->GetBounds();
  }
  if (const Ref<SkinnedMeshRenderer> skinned = object.GetComponent<SkinnedMeshRenderer>();
      skinned && skinned->sharedMesh) {
    return skinned->LocalBounds();
  }
  return {};
}

// Widens `min` and `max` in place, depth first. An inactive child is skipped together with
// everything below it.
void Grow(const SceneObject& object, Vector3& min, Vector3& max) {
  const Bounds box = OwnBox(object);
  const Matrix4& toWorld = object.GetTransform().LocalToWorld();
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks the side on one axis: 5 gives (1, -1, 1). All eight are needed
    // because a rotation can make any of them the outermost. A box of no size puts them all at the
    // object's origin.
    const Vector3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
    const Vector3 world = toWorld * Vector4(box.center + sign * box.Extents(), 1);
    min = glm::min(min, world);
    max = glm::max(max, world);
  }
  for (Transform* child : object.GetTransform().ChildSpan()) {
    if (child->Object().IsActiveSelf()) Grow(child->Object(), min, max);
  }
}

/// Appends `mesh`, moved by `matrix`, to the positions, normals, texture coordinates and triangles.
void Append(const Mesh& mesh, const Matrix4& matrix, Mesh& into) {
  std::vector<Vector3> positions = into.Positions();
  std::vector<Vector3> normals = into.Normals();
  std::vector<Vector2> uvs = into.Uvs();
  std::vector<int> triangles = into.Triangles();
  // Taken before vertices are added, since the new triangles count from there: with 4 vertices
  // present, index 2 becomes 6.
  const int offset = static_cast<int>(positions.size());
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, which
  // the plain matrix would not.
  const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    positions.push_back(matrix * Vector4(mesh.Positions()[i], 1));
    // Missing normals and texture coordinates are filled in, so that the arrays stay as long as
    // the positions.
    normals.push_back(i < std::ssize(mesh.Normals()) ? Normalized(turn * mesh.Normals()[i]) : Vector3());
    uvs.push_back(i < std::ssize(mesh.Uvs()) ? mesh.Uvs()[i] : Vector2());
  }
  for (const int index : mesh.Triangles()) triangles.push_back(index + offset);
  into.SetPositions(std::move(positions));
  into.SetNormals(std::move(normals));
  into.SetUvs(std::move(uvs));
  into.SetTriangles(std::move(triangles));
}

}  // namespace

Bounds ZNUtils::CalcGamaObjectBoundsInWorld(const SceneObject& object) {
  if (!object.IsActiveInHierarchy()) return {};
  constexpr float kLargest = std::numeric_limits<float>::max();
  // Starts inside out, so the first corner replaces both limits.
  Vector3 min(kLargest), max(-kLargest);
  Grow(object, min, max);
  return Bounds::Between(min, max);
}

void ZNUtils::SetAllRenderersLayer(const SceneObject& object, const std::string& layerName) {
  const int layer = LayerFromName(layerName);
  for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>()) renderer->Object().SetLayer(layer);
}

void ZNUtils::SetShader(const SceneObject& object, const std::shared_ptr<Shader>& shader) {
  // A renderer without a material is passed over, but its children are still visited.
  if (const Ref<Renderer> renderer = object.GetComponent<Renderer>(); renderer && renderer->SharedMaterial()) {
    renderer->OwnMaterial()->shader = shader;
  }
  for (const Ref<Transform>& child : object.GetTransform().Children()) SetShader(child->Object(), shader);
}

Ref<MeshCollider> ZNUtils::CombineMeshCollidersToTarget(SceneObject& target, bool destroyRigidbody) {
  const Matrix4 toTarget = target.GetTransform().WorldToLocal();
  auto combined = std::make_shared<Mesh>();
  for (const Ref<MeshCollider>& collider : target.GetComponentsInChildren<MeshCollider>()) {
    if (const std::shared_ptr<Mesh>& mesh = collider->GetMesh()) {
      // Goes from the collider's space through the world into the target's, where the merged
      // collider will sit.
      Append(*mesh, toTarget * collider->GetTransform().LocalToWorld(), *combined);
    }
    collider->Destroy();
    // The collider can still be asked for its object, as its destruction waits until the end of
    // the frame. Bodies on objects without a mesh collider are not touched.
    if (const Ref<PhysicsBody> body = collider->Object().GetComponent<PhysicsBody>(); destroyRigidbody && body) {
      body->Destroy();
    }
  }
  // Added after the loop, so that the search can't find it and destroy it with the rest. It is
  // added even when nothing was merged.
  const Ref<MeshCollider> merged = target.AddComponent<MeshCollider>();
  merged->SetMesh(combined);
  return merged;
}

KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  c.Static("CalcGamaObjectBoundsInWorld", &ZNUtils::CalcGamaObjectBoundsInWorld)
      .Names({"object"})
      .Static("SetAllRenderersLayer", &ZNUtils::SetAllRenderersLayer)
      .Names({"object", "layerName"})
      .Static("SetShader", &ZNUtils::SetShader)
      .Names({"object", "shader"})
      .Static("CombineMeshCollidersToTarget", &ZNUtils::CombineMeshCollidersToTarget)
      .Names({"target", "destroyRigidbody"})
      .Defaults(true);
});

}  // namespace plumwick
