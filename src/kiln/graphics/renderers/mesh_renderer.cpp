/*
 * Draws whatever mesh the MeshFilter on the same object holds at that moment. Bounds and
 * submission each look it up anew, so a changed mesh needs no notice; without a filter or mesh the
 * bounds are empty and nothing is submitted.
 */
#include "kiln/graphics/renderers/mesh_renderer.h"

#include "kiln/graphics/pipeline.h"
#include "kiln/object/scene_object.h"

namespace kiln {
namespace {

struct PlainLit {
  std::shared_ptr<Material> material = Material::Create("Kiln/Lit");
};

}  // namespace

// Shared, so it should not be altered through a renderer: Renderer::OwnMaterials clones it before
// handing it out.
const std::shared_ptr<Material>& LitMaterial() { return Service<PlainLit>().material; }

// The pointer does not keep the mesh alive; it is for use at once, while the filter holds it.
const Mesh* MeshRenderer::FindMesh() const {
  const Ref<MeshFilter> filter = Object().GetComponent<MeshFilter>();
  return filter && filter->sharedMesh ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
  const Mesh* mesh = FindMesh();
  return mesh ? mesh->GetBounds() : Bounds{};
}

void MeshRenderer::Submit(DrawQueue& queue, const DrawOrder& order) {
  if (const Mesh* mesh = FindMesh()) SubmitMesh(queue, order, *mesh, GetTransform().LocalToWorld());
}

std::shared_ptr<Material> MeshRenderer::DefaultMaterial() const { return LitMaterial(); }

void MeshRenderer::Describe(Class<MeshRenderer>& c) { c.Base<Renderer>().Export(); }

KILN_CLASS(MeshRenderer);

}  // namespace kiln
