#pragma once

#include "kiln/graphics/renderers/renderer.h"

namespace kiln {

/// Draws a mesh bent by bones. A vertex whose bones are missing moves with the renderer's own object.
class SkinnedMeshRenderer : public Renderer {
 public:
  /// The mesh as it is bent now, in its object's space. Null without a mesh.
  std::shared_ptr<Mesh> Bake() const;

  Bounds LocalBounds() const override;
  void Submit(DrawQueue& queue, const DrawOrder& order) override;

  static void Describe(Class<SkinnedMeshRenderer>& c);

  std::shared_ptr<Mesh> sharedMesh;

  /// Where the mesh has no bind pose for one, it is at rest as it stands when the renderer is created.
  std::vector<Ref<Transform>> bones;

 private:
  void OnCreate() override;
  std::shared_ptr<Material> DefaultMaterial() const override;
  std::vector<Matrix4> BoneMatrices() const;
  void Bend(Mesh& copy) const;

  std::vector<Matrix4> restPoses_;
  std::shared_ptr<Mesh> bent_;
  std::weak_ptr<Mesh> bentFrom_;
  uint32_t bentFromVersion_ = 0;
};

}  // namespace kiln
