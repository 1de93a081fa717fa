#pragma once

#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/graphics/renderers/renderer.h"

namespace kiln {

/// Draws the mesh of its object's MeshFilter. Without a material it is plain white, and lit.
class MeshRenderer : public Renderer {
 public:
  Bounds LocalBounds() const override;
  void Submit(DrawQueue& queue, const DrawOrder& order) override;

  static void Describe(Class<MeshRenderer>& c);

 private:
  std::shared_ptr<Material> DefaultMaterial() const override;
  const Mesh* FindMesh() const;
};

}  // namespace kiln
