#pragma once

#include "kiln/graphics/textures/render_texture.h"
#include "kiln/skeleton/skeleton_mesh.h"

namespace plumwick {

/// Paints new clothes straight into a skeleton character's atlas: its renderer gets private copies of the atlas
/// materials whose pages are render textures, and a new picture for a slot covers exactly the region that the slot's
/// attachment uses, while the skeleton, its meshes and its animation stay as they are. Set-up copies one page a frame.
class SkeletonClothRender : public kiln::Component {
 public:
  static constexpr std::string_view kShaderResource = "Shader/SkeletonClothRender.shader";
  static constexpr std::string_view kShaderName = "Skeleton/SkeletonClothRender";

  /// Covers the slot's region as soon as set-up has finished. `sk` and `rd` are not needed.
  void ChangeTexture(const kiln::Ref<kiln::SkeletonMesh>& sk, const kiln::Ref<kiln::Component>& rd,
                     const std::string& slotName, const std::shared_ptr<kiln::Texture>& texture);

  /// Covers the slot's region now; a page not yet copied is not drawn. No texture paints the region black.
  void ChangeTexture(const std::string& slotName, const std::shared_ptr<kiln::Texture>& texture);

  /// Lets go of the page textures that set-up copied.
  void UnloadAssetWithCloth();

  bool IsAwake() const { return isAwake; }

  /// The render texture that stands for an atlas material's page, or null.
  std::shared_ptr<kiln::RenderTexture> PageOf(const std::shared_ptr<kiln::Material>& atlasMaterial) const;

  static void Describe(kiln::Class<SkeletonClothRender>& c);

 private:
  struct Copy {
    std::shared_ptr<kiln::Material> original;
    std::shared_ptr<kiln::Material> material;
    std::shared_ptr<kiln::RenderTexture> page;  ///< Null for a material without a texture.
  };

  void OnCreate() override;
  void FindSkeleton();
  kiln::Routine SetUp();
  kiln::Routine CoverWhenAwake(std::string slotName, std::shared_ptr<kiln::Texture> texture);
  void Cover(const std::string& regionName, const std::shared_ptr<kiln::Texture>& texture);
  void DrawPass(const std::shared_ptr<kiln::RenderTexture>& target, const kiln::Texture* texture,
                const kiln::Vector2& first, const kiln::Vector2& second, bool isRotated, bool applyPma);

  kiln::Ref<kiln::SkeletonMesh> skeleton;        ///< The character whose slots are covered.
  kiln::Ref<kiln::SkeletonMesh> skeletonRender;  ///< The renderer whose atlas pages are painted.

  /// Each copy with its own page: pairs by material, not by place in a list.
  std::vector<Copy> m_Materials;
  std::vector<std::shared_ptr<kiln::Texture>> m_Textures;
  bool isAwake = false;
};

}  // namespace plumwick
