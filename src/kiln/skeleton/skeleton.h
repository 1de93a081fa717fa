#pragma once

#include "kiln/skeleton/skeleton_asset.h"

namespace kiln {

/// One character: the pose of its bones, what its slots show, and its skin. It starts in the setup pose.
class Skeleton {
 public:
  struct Slot {
    int index;
    std::shared_ptr<Attachment> attachment;  ///< Null for none.
    Color color;
  };

  explicit Skeleton(std::shared_ptr<SkeletonAsset> asset);

  /// Never null.
  const std::shared_ptr<SkeletonAsset>& GetAsset() const { return asset_; }

  /// Null when there is none. It lives as long as the skeleton.
  Slot* FindSlot(std::string_view name);
  const SlotSetup& SetupOf(const Slot& slot) const { return asset_->slots[slot.index]; }

  /// From its skin, or else from the default one. Null when neither has it.
  std::shared_ptr<Attachment> FindAttachment(int slot, std::string_view name) const;

  /// Null while it wears only the default skin.
  const std::shared_ptr<SkeletonSkin>& Skin() const { return skin_; }

  /// Slots go on showing what they did until they are reset. A name that the asset lacks throws.
  void SetSkin(std::shared_ptr<SkeletonSkin> skin) { skin_ = std::move(skin); }
  void SetSkinByName(std::string_view name);

  /// Gives the slot its setup attachment, as the present skin has it.
  void ResetAttachment(Slot& slot) const;

  /// Gives every slot its setup attachment and colour.
  void ResetSlots();

  /// From each bone's space to the skeleton's.
  std::vector<glm::mat3> BoneMatrices() const;

  /// Replaces what `geometry` holds.
  void BuildGeometry(SkeletonGeometry& geometry) const;

  static void Describe(Class<Skeleton>& c);

  // One for each of the asset's, in that order.
  std::vector<Placement> bones;
  std::vector<Slot> slots;

  Color color = Color::White();

 private:
  Slot& RequireSlot(std::string_view name);

  std::shared_ptr<SkeletonAsset> asset_;
  std::shared_ptr<SkeletonSkin> skin_;
};

}  // namespace kiln
