#pragma once

#include "content/textures/dynamic_asset_data.h"
#include "kiln/skeleton/skeleton_mesh.h"

namespace plumwick {

/// Dresses a skeleton character through a skin of its own, so that swapped pictures survive animation and can be
/// carried over to another skin. Pictures come as textures or as trimmed sprite-sheet assets of the texture cache.
/// Other characters of the same skeleton data are never changed.
class SkeletonAttachmentChange2 : public kiln::Component {
 public:
  static constexpr std::string_view kPlaceholder = "UI/Cloth/none";
  static constexpr int kAlways = 8;

  /// `maskFunction` is the stencil comparison of the swapped materials: 4 shows the picture only inside a mask, 5
  /// only outside it, 8 always. No texture puts the slot's own picture back.
  void ChangeTexture(const kiln::Ref<kiln::SkeletonMesh>& sk, const std::string& slotName,
                     const std::shared_ptr<kiln::Texture>& texture, int maskFunction = kAlways, int SlotIndex = 0,
                     bool isUsePMA = false);
  void ChangeTexture(const kiln::Ref<kiln::SkeletonMesh>& sk, const std::vector<std::string>& slotNameList,
                     const std::vector<std::shared_ptr<kiln::Sprite>>& spriteList);
  void ChangeTexture2(const kiln::Ref<kiln::SkeletonMesh>& sk, const std::string& slotName,
                      const std::shared_ptr<DynamicAssetData>& data, int maskFunction = kAlways, int SlotIndex = 0);

  /// Changes the character's skin, carrying the swapped pictures along when `keepChanged`. An unknown name is logged
  /// and changes nothing.
  void ChangeSkin(const kiln::Ref<kiln::SkeletonMesh>& sk, const std::string& skinName, bool keepChanged = true,
                  bool cloneMeshesAsLinked = true);

  /// A copy of `o` that shows `atlasRegion`.
  static std::shared_ptr<kiln::Attachment> GetRemappedClone(const std::shared_ptr<kiln::Attachment>& o,
                                                            const std::shared_ptr<kiln::AtlasRegion>& atlasRegion,
                                                            bool cloneMeshAsLinked = true,
                                                            bool useOriginalRegionSize = false, float scale = 0.01f,
                                                            bool useTrimedTextureOriginalSize = false);

  const std::shared_ptr<kiln::SkeletonSkin>& CustomSkin() const { return customSkin; }

  static void Describe(kiln::Class<SkeletonAttachmentChange2>& c);

  kiln::Ref<kiln::SkeletonMesh> skeleton;

 private:
  using Key = std::pair<int, std::string>;

  void OnCreate() override;
  void Remember(const kiln::Ref<kiln::SkeletonMesh>& sk);
  void MakeSkinPrivate();
  kiln::Skeleton::Slot* FindSlot(const std::string& slotName) const;
  bool Restore(kiln::Skeleton::Slot& slot, const std::string& slotName);
  std::optional<std::string> KeyFor(const kiln::Skeleton::Slot& slot, const std::string& slotName, int index) const;
  /// A copy of the source material's look showing `texture`: with the skeleton's sprite shader, or with the source's
  /// own when `keepsSourceShader` (a sprite-sheet picture is drawn as the skeleton's own pictures are).
  std::shared_ptr<kiln::Material> MaterialFor(const std::shared_ptr<kiln::Texture>& texture, const std::string& name,
                                              int maskFunction, bool isUsePMA, bool keepsSourceShader = false) const;
  void Swap(kiln::Skeleton::Slot& slot, const std::string& slotName, const std::string& key,
            const std::shared_ptr<kiln::Attachment>& clone, const std::shared_ptr<kiln::Material>& material,
            int maskFunction);

  std::shared_ptr<kiln::SkeletonSkin> customSkin;
  std::shared_ptr<kiln::Material> sourceMaterial;
  std::map<std::string, std::shared_ptr<kiln::Material>> m_slotDict;
  std::map<Key, std::string> m_AttachmentDict;

  /// What each swapped skin entry held before, to put back.
  std::map<Key, std::shared_ptr<kiln::Attachment>> m_Originals;
  std::shared_ptr<kiln::Texture> TextureNone;
};

}  // namespace plumwick
