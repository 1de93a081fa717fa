/*
 * Dresses a skeleton character by writing remapped attachments into a skin that belongs to this
 * character alone. Both texture calls follow one path: remember the skeleton, make the skin
 * private, find the slot and the attachment name, build a material and a region, and let Swap
 * store the clone. Three maps record the swaps: materials by slot name, slot names by skin entry,
 * and the attachments that the swaps displaced. Restore undoes a swap from them, and ChangeSkin
 * uses them to carry swaps over to another skin.
 */
#include "effects/dressing/skeleton_attachment_change2.h"

#include "content/textures/dynamic_asset_manager.h"
#include "kiln/assets/resources.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kSpriteShader[] = "Skeleton/Sprite";
constexpr char kStencilComparison[] = "_StencilComp";
// An original region wider than this keeps the attachment's size; otherwise the size comes from
// the new picture.
constexpr float kNarrowestKeptRegion = 16;
constexpr float kUnitsPerPixel = 0.01f;

// The search starts again from the front after each cut, so a match formed by joining the two
// sides goes too: "a.png.png.bytes.bytes" without ".png.bytes" becomes "a". The part must not be
// empty, since an empty text is found every time and the loop would not end.
std::string WithoutAll(std::string text, std::string_view part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

}  // namespace

void SkeletonAttachmentChange2::OnCreate() {
  TextureNone = Resources::Load<Texture>(kPlaceholder);
  if (!TextureNone) TextureNone = Texture::Transparent();
}

// The first skeleton given is kept for later calls. The source material is the first one of the
// first atlas, and is looked for again on later calls until one is found.
void SkeletonAttachmentChange2::Remember(const Ref<SkeletonMesh>& sk) {
  if (!skeleton) skeleton = sk;
  if (!sourceMaterial && sk && sk->asset && !sk->asset->atlases.empty() && sk->asset->atlases[0]) {
    const auto materials = sk->asset->atlases[0]->Materials();
    if (!materials.empty()) sourceMaterial = materials[0];
  }
}

void SkeletonAttachmentChange2::MakeSkinPrivate() {
  // Needs a skeleton. A new copy is made also when the character has been given another skin
  // since, because writes to the old copy would no longer show.
  if (!customSkin || skeleton->GetSkeleton()->Skin() != customSkin) customSkin = skeleton->MakeSkinPrivate();
}

Skeleton::Slot* SkeletonAttachmentChange2::FindSlot(const std::string& slotName) const {
  return skeleton ? skeleton->GetSkeleton()->FindSlot(slotName) : nullptr;
}

// Returns false when the slot has no recorded swap, which tells ChangeTexture to put in the
// placeholder instead.
bool SkeletonAttachmentChange2::Restore(Skeleton::Slot& slot, const std::string& slotName) {
  if (m_slotDict.erase(slotName) == 0) return false;
  Skeleton& character = *skeleton->GetSkeleton();
  const std::string& setupName = character.SetupOf(slot).attachmentName;
  const Key key{slot.index, setupName};
  m_AttachmentDict.erase(key);
  // The private skin gets its own picture back, not the swapped one whose material is gone.
  if (const auto original = m_Originals.find(key); original != m_Originals.end()) {
    customSkin->Set(slot.index, setupName, original->second);
    m_Originals.erase(original);
  }
  // The reset follows the write to the skin, so that the entry already holds the original when the
  // slot is reset.
  character.ResetAttachment(slot);
  skeleton->Refresh();
  return true;
}

// Picks the index-th of the attachment names that the private skin holds for the slot. With two
// names, 0 and 1 are valid, while -1 and 2 log a warning and give nothing, and the caller then
// leaves the slot alone.
std::optional<std::string> SkeletonAttachmentChange2::KeyFor(const Skeleton::Slot& slot, const std::string& slotName,
                                                             int index) const {
  const std::vector<std::string> names = customSkin->NamesFor(slot.index);
  if (names.empty() || index < 0 || index >= static_cast<int>(names.size())) {
    LogWarning("Not attachment found for slot: {}", slotName);
    return std::nullopt;
  }
  return names[static_cast<size_t>(index)];
}

std::shared_ptr<Material> SkeletonAttachmentChange2::MaterialFor(const std::shared_ptr<Texture>& texture,
                                                                 const std::string& name, int maskFunction,
                                                                 bool isUsePMA, bool keepsSourceShader) const {
  const std::shared_ptr<Shader> sprite = Shader::Find(kSpriteShader);
  // Cloning the source material carries its other settings over, and leaves the source itself
  // untouched by the changes below.
  std::shared_ptr<Material> material = sourceMaterial ? sourceMaterial->Clone() : std::make_shared<Material>(sprite);
  // The source's shader stays only if the caller asks for it and there is a source. If the sprite
  // shader cannot be found, the material keeps the shader it has.
  if (!sourceMaterial || !keepsSourceShader) material->shader = sprite ? sprite : material->shader;
  // Premultiplied colours already contain their alpha, so the source factor is one. White at alpha
  // 0.5 is stored as 0.5; multiplying by alpha again would darken it to 0.25. The request has no
  // effect when the source material uses a different shader.
  if (isUsePMA && (!sourceMaterial || sourceMaterial->shader == sprite)) {
    material->SetKeyword("_ALPHABLEND_ON", false);
    material->SetKeyword("_ALPHAPREMULTIPLY_ON", true);
    material->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::kOne));
    material->SetFloat("_DstBlend", static_cast<float>(BlendFactor::kOneMinusSrcAlpha));
  }
  material->SetFloat(kStencilComparison, static_cast<float>(maskFunction));
  material->name = sourceMaterial && sourceMaterial->shader ? name + sourceMaterial->shader->shaderName : name;
  material->SetMainTexture(texture);
  return material;
}

void SkeletonAttachmentChange2::Swap(Skeleton::Slot& slot, const std::string& slotName, const std::string& key,
                                     const std::shared_ptr<Attachment>& clone,
                                     const std::shared_ptr<Material>& material, int maskFunction) {
  // An attachment without a name gets one built from its slot: "hat" gives "hat_a_1".
  const std::string stored = key.empty() ? slotName + "_a_1" : key;
  const Key entry{slot.index, stored};
  // Only the first swap of an entry records the original. On a second swap the skin already holds
  // the first clone, and recording that would make Restore bring back a swapped picture.
  if (!m_Originals.contains(entry)) m_Originals[entry] = customSkin->Find(slot.index, stored);
  customSkin->Set(slot.index, stored, clone);
  // Comes after the write to the skin, so that the slots are reset with the new entry in place. It
  // acts on the whole skeleton, not just this slot.
  skeleton->GetSkeleton()->ResetSlots();
  m_slotDict[slotName] = material;
  // The latest mask function is applied to all swapped materials, so the pictures are masked alike
  // even if earlier swaps asked for something else.
  for (const auto& [name, swapped] : m_slotDict)
    swapped->SetFloat(kStencilComparison, static_cast<float>(maskFunction));
  m_AttachmentDict[entry] = slotName;
  skeleton->Refresh();
}

void SkeletonAttachmentChange2::ChangeTexture(const Ref<SkeletonMesh>& sk, const std::string& slotName,
                                              const std::shared_ptr<Texture>& texture, int maskFunction, int SlotIndex,
                                              bool isUsePMA) {
  Remember(sk);
  if (!skeleton) return;
  // Must come before Restore and KeyFor, as both work on customSkin.
  MakeSkinPrivate();
  Skeleton::Slot* slot = FindSlot(slotName);
  if (!slot) return;
  std::shared_ptr<Texture> picture = texture;
  if (!picture) {
    picture = TextureNone;
    // Without a texture, a swapped slot is restored and the call is done; a slot with no recorded
    // swap carries on with the placeholder picture.
    if (Restore(*slot, slotName)) return;
  }
  const std::optional<std::string> key = KeyFor(*slot, slotName, SlotIndex);
  if (!key) return;
  const std::shared_ptr<Attachment> attachment = customSkin->Find(slot->index, *key);
  // The character's own atlas material gets the same comparison, so that pictures drawn with it
  // are masked like the swapped ones.
  if (sourceMaterial) sourceMaterial->SetFloat(kStencilComparison, static_cast<float>(maskFunction));
  const auto material = MaterialFor(picture, picture->name, maskFunction, isUsePMA);
  const auto region = AtlasRegion::Covering(material);
  // A slot with no attachment or no region counts as not keeping its size.
  const bool keepsSize = attachment && attachment->region && attachment->region->size.x > kNarrowestKeptRegion;
  Swap(*slot, slotName, *key, GetRemappedClone(attachment, region, true, keepsSize, kUnitsPerPixel), material,
       maskFunction);
}

void SkeletonAttachmentChange2::ChangeTexture(const Ref<SkeletonMesh>& sk, const std::vector<std::string>& slotNameList,
                                              const std::vector<std::shared_ptr<Sprite>>& spriteList) {
  for (size_t i = 0; i < slotNameList.size(); ++i) {
    const std::shared_ptr<Sprite> sprite = i < spriteList.size() ? spriteList[i] : nullptr;
    // A missing sprite passes a null texture, which restores the slot or blanks it. Each swap made
    // here also sets the other swapped materials to kAlways, through Swap.
    ChangeTexture(sk, slotNameList[i], sprite ? sprite->GetTexture() : nullptr, kAlways, 0, false);
  }
}

void SkeletonAttachmentChange2::ChangeTexture2(const Ref<SkeletonMesh>& sk, const std::string& slotName,
                                               const std::shared_ptr<DynamicAssetData>& data, int maskFunction,
                                               int SlotIndex) {
  Remember(sk);
  // Unlike a null texture in ChangeTexture, null data changes nothing and does not restore the
  // slot.
  if (!skeleton || !data) return;
  MakeSkinPrivate();
  Skeleton::Slot* slot = FindSlot(slotName);
  if (!slot) return;
  const std::optional<std::string> key = KeyFor(*slot, slotName, SlotIndex);
  if (!key) return;
  const std::shared_ptr<Attachment> attachment = customSkin->Find(slot->index, *key);
  if (sourceMaterial) sourceMaterial->SetFloat(kStencilComparison, static_cast<float>(maskFunction));
  const std::shared_ptr<Texture> texture = DynamicAssetManager::Instance()->GetTexture(data->path, false, "");
  // A texture that cannot be had ends the call before the skin is touched, so the slot keeps its
  // present picture.
  if (!texture) return;
  const auto material = MaterialFor(texture, WithoutAll(texture->name, ".png.bytes"), maskFunction, false, true);
  const auto region = AtlasRegion::Covering(material);
  const bool trimmed = data->IsTrimValid();
  if (trimmed) {
    // The region itself covers only the trimmed texture. The original size and the offset let the
    // attachment keep the place and extent that the picture had before its empty border was cut
    // off.
    region->untrimmedSize = {static_cast<float>(data->trimInfo->originWidth),
                             static_cast<float>(data->trimInfo->originHeight)};
    region->offset = {data->trimInfo->trimRect.x, data->trimInfo->trimRect.y};
  }
  const bool keepsSize = attachment && attachment->region && attachment->region->size.x > kNarrowestKeptRegion;
  Swap(*slot, slotName, *key, GetRemappedClone(attachment, region, true, keepsSize, kUnitsPerPixel, trimmed), material,
       maskFunction);
}

// Copies an attachment and points the copy at another region. A region attachment may also get a
// new size, while other kinds keep their geometry. The region must not be null for a region
// attachment, as its sizes are read; a null attachment gives null.
std::shared_ptr<Attachment> SkeletonAttachmentChange2::GetRemappedClone(const std::shared_ptr<Attachment>& o,
                                                                        const std::shared_ptr<AtlasRegion>& atlasRegion,
                                                                        bool cloneMeshAsLinked,
                                                                        bool useOriginalRegionSize, float scale,
                                                                        bool useTrimedTextureOriginalSize) {
  if (!o) return nullptr;
  if (const auto region = std::dynamic_pointer_cast<RegionAttachment>(o)) {
    auto clone = std::make_shared<RegionAttachment>(*region);
    clone->region = atlasRegion;
    // An untrimmed size of zero means that it was not set, and the region's own size is used.
    const Vector2 untrimmed = atlasRegion->untrimmedSize == Vector2(0) ? atlasRegion->size : atlasRegion->untrimmedSize;
    // The trimmed case wins over useOriginalRegionSize. At a scale of 0.01, a picture trimmed from
    // 300 to 200 pixels wide comes out 3 units wide here, but 2 in the branch below.
    if (useTrimedTextureOriginalSize) {
      clone->size = untrimmed * scale;
    } else if (!useOriginalRegionSize) {
      clone->size = atlasRegion->size * scale;
    }
    return clone;
  }
  // The caller's choice about linking counts for meshes only; other kinds are cloned with true.
  std::shared_ptr<Attachment> clone = o->Clone(std::dynamic_pointer_cast<MeshAttachment>(o) ? cloneMeshAsLinked : true);
  clone->region = atlasRegion;
  return clone;
}

void SkeletonAttachmentChange2::ChangeSkin(const Ref<SkeletonMesh>& sk, const std::string& skinName, bool keepChanged,
                                           bool cloneMeshesAsLinked) {
  Remember(sk);
  if (!skeleton || !skeleton->asset) return;
  const std::shared_ptr<SkeletonSkin> chosen = skeleton->asset->FindSkin(skinName);
  // An unknown skin name leaves the present skin and the recorded swaps as they are.
  if (!chosen) {
    LogError("SkeletonAttachmentChange2: the skeleton has no skin \"{}\"", skinName);
    return;
  }
  Skeleton& character = *skeleton->GetSkeleton();
  const std::shared_ptr<SkeletonSkin> old = character.Skin();
  // The new skin is this character's own copy: writing swapped pictures into the data's skin would dress every
  // character of that data.
  auto skin = std::make_shared<SkeletonSkin>();
  skin->name = chosen->name;
  // The default skin goes in first, so that the chosen skin's entries replace those with the same
  // slot and name, and the default fills in the rest.
  for (const auto& source : {skeleton->asset->FindSkin(SkeletonAsset::kDefaultSkin), chosen}) {
    if (!source) continue;
    for (const SkeletonSkin::Entry& entry : source->Entries()) skin->Set(entry.slot, entry.name, entry.attachment);
  }
  std::map<Key, std::shared_ptr<Attachment>> originals;
  if (keepChanged && old) {
    for (const SkeletonSkin::Entry& entry : old->Entries()) {
      const Key key{entry.slot, entry.name};
      // Only entries written by Swap are carried over; the old skin's own pictures must not cover
      // those of the new one.
      if (!m_AttachmentDict.contains(key) || !entry.attachment) continue;
      // Read before the swapped picture is written over it, so that a later Restore shows the new
      // skin's picture and not the old skin's.
      originals[key] = skin->Find(entry.slot, entry.name);
      const bool isMesh = static_cast<bool>(std::dynamic_pointer_cast<MeshAttachment>(entry.attachment));
      skin->Set(entry.slot, entry.name, entry.attachment->Clone(isMesh ? cloneMeshesAsLinked : true));
    }
  }
  if (!keepChanged) {
    m_slotDict.clear();
    m_AttachmentDict.clear();
  }
  // Replaced as a whole: the old originals belong to the skin being left. Without keepChanged the
  // new map is empty, in step with the two maps cleared above.
  m_Originals = std::move(originals);
  character.SetSkin(skin);
  character.ResetSlots();
  // Recording the skin as the private one keeps MakeSkinPrivate from copying it again on the next
  // swap.
  customSkin = skin;
  skeleton->Refresh();
}

void SkeletonAttachmentChange2::Describe(Class<SkeletonAttachmentChange2>& c) {
  using Self = SkeletonAttachmentChange2;
  using One =
      void (Self::*)(const Ref<SkeletonMesh>&, const std::string&, const std::shared_ptr<Texture>&, int, int, bool);
  using Many = void (Self::*)(const Ref<SkeletonMesh>&, const std::vector<std::string>&,
                              const std::vector<std::shared_ptr<Sprite>>&);
  // The casts pick one overload each, since the bare name ChangeTexture is ambiguous. The defaults
  // are spelled out for the bindings because a C++ member pointer does not carry default
  // arguments.
  c.Field("skeleton", &Self::skeleton, kSaved | kScript)
      .Method("ChangeTexture", static_cast<One>(&Self::ChangeTexture))
      .Names({"sk", "slotName", "texture", "maskFunction", "SlotIndex", "isUsePMA"})
      .Defaults(kAlways, 0, false)
      .Method("ChangeTexture", static_cast<Many>(&Self::ChangeTexture))
      .Names({"sk", "slotNameList", "spriteList"})
      .Method("ChangeTexture2", &Self::ChangeTexture2)
      .Names({"sk", "slotName", "data", "maskFunction", "SlotIndex"})
      .Defaults(kAlways, 0)
      .Method("ChangeSkin", &Self::ChangeSkin)
      .Names({"sk", "skinName", "keepChanged", "cloneMeshesAsLinked"})
      .Defaults(true, true)
      .Static("GetRemappedClone", &Self::GetRemappedClone)
      .Names(
          {"o", "atlasRegion", "cloneMeshAsLinked", "useOriginalRegionSize", "scale", "useTrimedTextureOriginalSize"})
      .Defaults(true, false, kUnitsPerPixel, false)
      .Property("customSkin", &Self::CustomSkin);
}

KILN_CLASS(SkeletonAttachmentChange2);

}  // namespace plumwick
