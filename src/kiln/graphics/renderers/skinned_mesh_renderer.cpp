/*
 * Bends a copy of a mesh on the CPU to follow its bones and hands that copy to the draw queue.
 * BoneMatrices makes one matrix for each bone, and Bend blends up to four of them for each vertex.
 * Submit bends a copy it keeps, Bake a new one for the caller. Bend reads positions and normals
 * from the shared mesh, not from the copy, so bends do not add up from one draw to the next.
 */
#include "kiln/graphics/renderers/skinned_mesh_renderer.h"

#include "kiln/graphics/pipeline.h"
#include "kiln/object/transform.h"

namespace kiln {

// Keeps what takes the renderer's space into each bone's space at this moment. With the renderer
// at the origin and an unturned bone at x = 2, that is a shift by -2; once the bone is at x = 3,
// BoneMatrices gives a shift by +1. A missing bone still gets an entry, so that indexes match
// `bones`.
void SkinnedMeshRenderer::OnCreate() {
  const Matrix4& toWorld = GetTransform().LocalToWorld();
  restPoses_.clear();
  for (const Ref<Transform>& bone : bones) restPoses_.push_back(bone ? bone->WorldToLocal() * toWorld : Matrix4(1));
}

std::vector<Matrix4> SkinnedMeshRenderer::BoneMatrices() const {
  const Matrix4 toLocal = GetTransform().WorldToLocal();
  std::vector<Matrix4> matrices(bones.size(), Matrix4(1));
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i]) continue;
    // A bone beyond both lists counts as at rest where it is now, so its matrix comes out as the
    // identity.
    const Matrix4 bindPose = i < sharedMesh->bindPoses.size() ? sharedMesh->bindPoses[i]
                             : i < restPoses_.size()          ? restPoses_[i]
                                                     : bones[i]->WorldToLocal() * GetTransform().LocalToWorld();
    matrices[i] = toLocal * bones[i]->LocalToWorld() * bindPose;
  }
  return matrices;
}

void SkinnedMeshRenderer::Bend(Mesh& copy) const {
  const auto& weights = sharedMesh->boneWeights;
  if (weights.size() != static_cast<size_t>(sharedMesh->VertexCount()) || bones.empty()) return;
  const std::vector<Matrix4> matrices = BoneMatrices();
  const auto& positions = sharedMesh->Positions();
  const auto& normals = sharedMesh->Normals();
  const bool hasNormals = normals.size() == positions.size();
  std::vector<Vector3> bentPositions(positions.size());
  std::vector<Vector3> bentNormals(hasNormals ? normals.size() : 0);
  for (size_t v = 0; v < positions.size(); ++v) {
    Matrix4 blend(0);
    float total = 0;
    for (int j = 0; j < 4; ++j) {
      const float weight = weights[v].weights[j];
      const int bone = WholeBetween(weights[v].bones[j], -1, static_cast<int>(matrices.size()));
      // Put this way round, the test skips a NaN weight too.
      if (!(weight > 0)) continue;
      // A missing bone leaves its share of the vertex where the renderer's object puts it.
      blend += (bone >= 0 && bone < static_cast<int>(matrices.size()) ? matrices[bone] : Matrix4(1)) * weight;
      total += weight;
    }
    // Weights need not add up to 1: 0.5 and 0.3 count as 0.625 and 0.375.
    if (total <= 0)
      blend = Matrix4(1);
    else
      blend /= total;
    bentPositions[v] = blend * Vector4(positions[v], 1);
    // With a w of 0 the bones' shifts do not touch the direction.
    if (hasNormals) bentNormals[v] = Normalized(Vector3(blend * Vector4(normals[v], 0)));
  }
  copy.SetPositions(std::move(bentPositions));
  if (hasNormals) copy.SetNormals(std::move(bentNormals));
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::Bake() const {
  if (!sharedMesh) return nullptr;
  auto copy = sharedMesh->Clone();
  Bend(*copy);
  return copy;
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
  if (bent_ && bentFrom_.lock() == sharedMesh) return bent_->GetBounds();
  return sharedMesh ? sharedMesh->GetBounds() : Bounds{};
}

void SkinnedMeshRenderer::Submit(DrawQueue& queue, const DrawOrder& order) {
  if (!sharedMesh) return;
  // The copy is made anew only when the mesh was replaced or its version moved on; otherwise just
  // its vertices are rewritten.
  if (!bent_ || bentFrom_.lock() != sharedMesh || bentFromVersion_ != sharedMesh->Version()) {
    bent_ = sharedMesh->Clone();
    bentFrom_ = sharedMesh;
    bentFromVersion_ = sharedMesh->Version();
  }
  Bend(*bent_);
  SubmitMesh(queue, order, *bent_, GetTransform().LocalToWorld());
}

std::shared_ptr<Material> SkinnedMeshRenderer::DefaultMaterial() const { return LitMaterial(); }

void SkinnedMeshRenderer::Describe(Class<SkinnedMeshRenderer>& c) {
  c.Base<Renderer>()
      .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh, kSaved | kScript)
      .Field("bones", &SkinnedMeshRenderer::bones, kSaved | kScript)
      .Method("BakeMesh", &SkinnedMeshRenderer::Bake);
}

KILN_CLASS(SkinnedMeshRenderer);

}  // namespace kiln
