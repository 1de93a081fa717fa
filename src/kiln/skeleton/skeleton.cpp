/*
 * Holds the changing state of one character over a shared asset and turns it into geometry. The
 * constructor copies the setup placements and fills the slots through the same reset that can be
 * called later. Attachments are looked up by slot and name, first in the worn skin and then in the
 * default one. BuildGeometry works out the bone matrices once, then lets each visible attachment
 * append its triangles in slot order and tints what was added.
 */
#include "kiln/skeleton/skeleton.h"

namespace kiln {

Skeleton::Skeleton(std::shared_ptr<SkeletonAsset> asset) : asset_(std::move(asset)) {
  if (!asset_) throw Error("a skeleton needs its asset");
  for (const BoneSetup& bone : asset_->bones) bones.push_back(bone.placement);
  // The index ties a slot to its setup in the asset, so it has to match the slot's place in the
  // list. The null attachment is a placeholder until ResetSlots runs.
  for (size_t i = 0; i < asset_->slots.size(); ++i) slots.push_back({static_cast<int>(i), nullptr, Color::White()});
  ResetSlots();
}

Skeleton::Slot* Skeleton::FindSlot(std::string_view name) {
  for (Slot& slot : slots) {
    if (SetupOf(slot).name == name) return &slot;
  }
  return nullptr;
}

Skeleton::Slot& Skeleton::RequireSlot(std::string_view name) {
  Slot* slot = FindSlot(name);
  if (!slot) throw Error("the skeleton has no slot \"{}\"", name);
  return *slot;
}

std::shared_ptr<Attachment> Skeleton::FindAttachment(int slot, std::string_view name) const {
  if (skin_) {
    if (auto attachment = skin_->Find(slot, name)) return attachment;
  }
  // A skin needs to hold only what differs from the default one, as any attachment it lacks is
  // taken from there.
  const auto fallback = asset_->FindSkin(SkeletonAsset::kDefaultSkin);
  return fallback ? fallback->Find(slot, name) : nullptr;
}

void Skeleton::SetSkinByName(std::string_view name) {
  std::shared_ptr<SkeletonSkin> skin = asset_->FindSkin(name);
  if (!skin) throw Error("the skeleton has no skin \"{}\"", name);
  // The default skin is kept as null, since FindAttachment falls back on it anyway. An unknown
  // name has thrown by now, leaving the present skin on.
  SetSkin(name == SkeletonAsset::kDefaultSkin ? nullptr : std::move(skin));
}

void Skeleton::ResetAttachment(Slot& slot) const {
  const std::string& name = SetupOf(slot).attachmentName;
  // A slot without a setup name starts out empty. It also shows nothing if neither skin has the
  // name.
  slot.attachment = name.empty() ? nullptr : FindAttachment(slot.index, name);
}

void Skeleton::ResetSlots() {
  for (Slot& slot : slots) {
    ResetAttachment(slot);
    slot.color = SetupOf(slot).color;
  }
}

std::vector<glm::mat3> Skeleton::BoneMatrices() const {
  std::vector<glm::mat3> matrices;
  matrices.reserve(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const int parent = asset_->bones[i].parent;
    const glm::mat3 local = bones[i].ToMatrix();
    // `matrices[parent]` exists only if parents come before their children in the asset's list, an
    // order the file reader enforces. The local matrix applies first, then the parent's.
    matrices.push_back(parent < 0 ? local : matrices[parent] * local);
  }
  return matrices;
}

void Skeleton::BuildGeometry(SkeletonGeometry& geometry) const {
  geometry.positions.clear();
  geometry.uvs.clear();
  geometry.colors.clear();
  geometry.indices.clear();
  geometry.runs.clear();
  const std::vector<glm::mat3> matrices = BoneMatrices();
  for (const Slot& slot : slots) {
    // AddTriangles reads the region unchecked, so slots without one must be left out here.
    if (!slot.attachment || !slot.attachment->region) continue;
    const size_t first = geometry.colors.size();
    slot.attachment->AddTriangles(matrices, SetupOf(slot).bone, geometry);
    const Color tint = color * slot.color;
    // Starts at the count from before this slot; starting from 0 would tint the earlier slots
    // again.
    for (size_t i = first; i < geometry.colors.size(); ++i) geometry.colors[i] = geometry.colors[i] * tint;
  }
}

void Skeleton::Describe(Class<Skeleton>& c) {
  c.Field("color", &Skeleton::color)
      .Property("asset", &Skeleton::GetAsset)
      .Property("skin", &Skeleton::Skin)
      .Method("SetSkin", [](Skeleton& self, const std::string& name) { self.SetSkinByName(name); })
      .Names({"name"})
      .Method("SetSkin", &Skeleton::SetSkin)
      .Names({"skin"})
      .Method("ResetSlots", &Skeleton::ResetSlots)
      .Method("HasSlot", [](Skeleton& self, const std::string& slot) { return self.FindSlot(slot) != nullptr; })
      .Names({"slot"})
      .Method("GetAttachment",
              [](Skeleton& self, const std::string& slot) { return self.RequireSlot(slot).attachment; })
      .Names({"slot"})
      .Method("SetAttachment",
              [](Skeleton& self, const std::string& slot, std::shared_ptr<Attachment> attachment) {
                self.RequireSlot(slot).attachment = std::move(attachment);
              })
      .Names({"slot", "attachment"})
      .Method("FindAttachment",
              [](Skeleton& self, const std::string& slot, const std::string& name) {
                return self.FindAttachment(self.RequireSlot(slot).index, name);
              })
      .Names({"slot", "name"})
      .Method("ResetAttachment",
              [](Skeleton& self, const std::string& slot) { self.ResetAttachment(self.RequireSlot(slot)); })
      .Names({"slot"})
      .Method("GetSlotColor", [](Skeleton& self, const std::string& slot) { return self.RequireSlot(slot).color; })
      .Names({"slot"})
      .Method("SetSlotColor",
              [](Skeleton& self, const std::string& slot, Color tint) { self.RequireSlot(slot).color = tint; })
      .Names({"slot", "color"});
}

KILN_CLASS(Skeleton);

}  // namespace kiln
