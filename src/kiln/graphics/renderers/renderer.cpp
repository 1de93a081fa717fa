/*
 * Keeps a renderer's materials and turns a mesh into one queue entry for each part. Enabling and
 * disabling enter it in the Pipeline and take it out. `sharedMaterials` is the one list that is
 * drawn from; `ownMaterials_` runs beside it with weak pointers that mark which entries are this
 * renderer's alone, so reading `material` or `materials` may put clones into the shared list.
 */
#include "kiln/graphics/renderers/renderer.h"

#include "kiln/graphics/pipeline.h"

namespace kiln {

std::shared_ptr<Material> Renderer::SharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
}

// Clones each entry that is not yet its own, and fills an empty one with a clone of the default.
// The list has at least one entry afterwards, which OwnMaterial needs for its front().
const std::vector<std::shared_ptr<Material>>& Renderer::OwnMaterials() {
  if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
  ownMaterials_.resize(sharedMaterials.size());
  for (size_t i = 0; i < sharedMaterials.size(); ++i) {
    std::shared_ptr<Material>& material = sharedMaterials[i];
    if (material && ownMaterials_[i].lock() == material) continue;
    material = material ? material->Clone() : DefaultMaterial()->Clone();
    ownMaterials_[i] = material;
  }
  return sharedMaterials;
}

std::shared_ptr<Material> Renderer::OwnMaterial() { return OwnMaterials().front(); }

void Renderer::SetOwnMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(material);
  ownMaterials_.resize(sharedMaterials.size());
  // Marked as its own, so the next read returns this material and not a clone.
  ownMaterials_.front() = material;
}

void Renderer::OnEnable() { Pipeline::Get().Add(*this); }

void Renderer::OnDisable() { Pipeline::Get().Remove(*this); }

void Renderer::SubmitMesh(DrawQueue& queue, const DrawOrder& order, const Mesh& mesh,
                          const Matrix4& localToWorld) const {
  // A mesh without parts still gets one entry, sent as kAllParts.
  const int parts = std::max(mesh.PartCount(), 1);
  std::shared_ptr<Material> fallback;
  for (int part = 0; part < parts; ++part) {
    const Material* material = nullptr;
    if (part < static_cast<int>(sharedMaterials.size()) && sharedMaterials[part]) {
      // With three parts and materials A and B, the parts take A, B and B. An empty entry also
      // takes the last: with none and B, part 0 is drawn with B.
      material = sharedMaterials[part].get();
    } else if (!sharedMaterials.empty() && sharedMaterials.back()) {
      // A part beyond the materials takes the last, as a single material covers every part.
      material = sharedMaterials.back().get();
    } else {
      // Held outside the loop, so the raw pointer stays valid for later parts and the default is
      // fetched at most once.
      if (!fallback) fallback = DefaultMaterial();
      material = fallback.get();
    }
    DrawStyle style;
    style.material = material;
    queue.Add(order, style, mesh, localToWorld, mesh.PartCount() == 0 ? DrawQueue::kAllParts : part);
  }
}

void Renderer::Describe(Class<Renderer>& c) {
  c.Field("sharedMaterials", &Renderer::sharedMaterials, kSaved | kScript)
      .Property("sharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
      .Property("material", &Renderer::OwnMaterial, &Renderer::SetOwnMaterial)
      .Property("materials", &Renderer::OwnMaterials)
      .Field("sortingLayerName", &Renderer::sortingLayerName, kSaved | kScript)
      .Field("sortingOrder", &Renderer::sortingOrder, kSaved | kScript)
      .Property("bounds", &Renderer::WorldBounds)
      .Event("onWillRender", &Renderer::onWillRender);
}

KILN_CLASS(Renderer);

}  // namespace kiln
