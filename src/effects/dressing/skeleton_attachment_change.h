#pragma once

#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/skeleton/skeleton_mesh.h"

namespace plumwick {

/// Dresses a skeleton character by replacing the picture that a slot's current attachment shows with a new texture,
/// keeping the slot's geometry; no texture puts the slot's setup picture back.
class SkeletonAttachmentChange : public kiln::Component {
 public:
  static constexpr std::string_view kPlaceholder = "UI/Cloth/none";

  void ChangeTexture(const kiln::Ref<kiln::SkeletonMesh>& sk, const kiln::Ref<kiln::MeshRenderer>& rd,
                     const std::string& slotName, const std::shared_ptr<kiln::Texture>& texture);
  void ChangeTexture(const kiln::Ref<kiln::SkeletonMesh>& sk, const kiln::Ref<kiln::MeshRenderer>& rd,
                     const std::vector<std::string>& slotNameList,
                     const std::vector<std::shared_ptr<kiln::Sprite>>& spriteList);

  /// The render queue of the character's own material and of every swapped one.
  void UpdateRenderQuene(int renderQueue);

  const std::map<std::string, std::shared_ptr<kiln::Material>>& SwappedMaterials() const { return m_slotDict; }

  static void Describe(kiln::Class<SkeletonAttachmentChange>& c);

  kiln::Ref<kiln::SkeletonMesh> skeleton;
  kiln::Ref<kiln::MeshRenderer> render;

 private:
  void OnCreate() override;

  std::map<std::string, std::shared_ptr<kiln::Material>> m_slotDict;
  std::shared_ptr<kiln::Texture> TextureNone;
};

}  // namespace plumwick
