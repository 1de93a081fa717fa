/*
 * Swaps the picture in a skeleton's slot by giving the slot a cloned attachment with a new
 * material. m_slotDict holds the material of each slot swapped at present; it decides whether a
 * null texture means a reset, and lets the render queue be changed later for all of them.
 */
#include "effects/dressing/skeleton_attachment_change.h"

#include "kiln/assets/resources.h"

namespace plumwick {

using namespace kiln;

void SkeletonAttachmentChange::OnCreate() {
  TextureNone = Resources::Load<Texture>(kPlaceholder);
  // Ensures that there is a blank picture even when the placeholder asset cannot be loaded.
  if (!TextureNone) TextureNone = Texture::Transparent();
}

void SkeletonAttachmentChange::ChangeTexture(const Ref<SkeletonMesh>& sk, const Ref<MeshRenderer>& rd,
                                             const std::string& slotName, const std::shared_ptr<Texture>& texture) {
  // The first skeleton and renderer given are kept, and later calls work on those whatever they
  // pass.
  if (!skeleton) skeleton = sk;
  if (!render) render = rd;
  if (!skeleton) return;
  Skeleton& character = *skeleton->GetSkeleton();
  Skeleton::Slot* slot = character.FindSlot(slotName);
  if (!slot) return;
  std::shared_ptr<Texture> picture = texture;
  if (!picture) {
    picture = TextureNone;
    // With no texture, a swapped slot goes back to its setup attachment and the call ends. A slot
    // with no recorded swap goes on and shows the placeholder.
    if (m_slotDict.erase(slotName) > 0) {
      character.ResetAttachment(*slot);
      skeleton->Refresh();
      return;
    }
  }
  m_slotDict.erase(slotName);
  // An empty slot fails both casts as well, so the clone below always has an attachment to work
  // from.
  if (!std::dynamic_pointer_cast<RegionAttachment>(slot->attachment) &&
      !std::dynamic_pointer_cast<MeshAttachment>(slot->attachment)) {
    return;  // other kinds are left alone
  }
  auto material = Material::Create("Kiln/Sprite");
  if (!material) return;
  material->SetMainTexture(picture);
  material->name = picture->name;
  // Taking over the character's queue keeps the new picture in the same drawing order as the rest.
  if (render && render->SharedMaterial()) material->SetQueue(render->SharedMaterial()->Queue());
  // The region is changed on a clone, so the attachment that the slot held before is not altered.
  std::shared_ptr<Attachment> swapped = slot->attachment->Clone(false);
  swapped->region = AtlasRegion::Covering(material);
  slot->attachment = swapped;
  m_slotDict[slotName] = material;
  skeleton->Refresh();
}

void SkeletonAttachmentChange::ChangeTexture(const Ref<SkeletonMesh>& sk, const Ref<MeshRenderer>& rd,
                                             const std::vector<std::string>& slotNameList,
                                             const std::vector<std::shared_ptr<Sprite>>& spriteList) {
  for (size_t i = 0; i < slotNameList.size(); ++i) {
    // Slots beyond the end of the sprite list are treated as having no texture.
    const std::shared_ptr<Sprite> sprite = i < spriteList.size() ? spriteList[i] : nullptr;
    ChangeTexture(sk, rd, slotNameList[i], sprite ? sprite->GetTexture() : nullptr);
  }
}

void SkeletonAttachmentChange::UpdateRenderQuene(int renderQueue) {
  if (const Ref<MeshRenderer> own = Object().GetComponent<MeshRenderer>(); own && own->SharedMaterial()) {
    own->SharedMaterial()->SetQueue(renderQueue);
  }
  for (const auto& [slot, material] : m_slotDict) material->SetQueue(renderQueue);
}

void SkeletonAttachmentChange::Describe(Class<SkeletonAttachmentChange>& c) {
  using Self = SkeletonAttachmentChange;
  using One = void (Self::*)(const Ref<SkeletonMesh>&, const Ref<MeshRenderer>&, const std::string&,
                             const std::shared_ptr<Texture>&);
  using Many = void (Self::*)(const Ref<SkeletonMesh>&, const Ref<MeshRenderer>&, const std::vector<std::string>&,
                              const std::vector<std::shared_ptr<Sprite>>&);
  // The casts choose between the two overloads, as the bare member name would be ambiguous.
  c.Field("skeleton", &Self::skeleton, kSaved | kScript)
      .Field("render", &Self::render, kSaved | kScript)
      .Method("ChangeTexture", static_cast<One>(&Self::ChangeTexture))
      .Names({"sk", "rd", "slotName", "texture"})
      .Method("ChangeTexture", static_cast<Many>(&Self::ChangeTexture))
      .Names({"sk", "rd", "slotNameList", "spriteList"})
      .Method("UpdateRenderQuene", &Self::UpdateRenderQuene)
      .Names({"renderQueue"});
}

KILN_CLASS(SkeletonAttachmentChange);

}  // namespace plumwick
