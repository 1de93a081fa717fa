/*
 * Gives a skeleton renderer its own paintable copies of its atlas pages and draws replacement
 * pictures over single regions of them. SetUp clones the atlas materials, then turns one page per
 * frame into a render texture and sets isAwake at the end. The four-argument ChangeTexture waits
 * for that flag in a routine, while the two-argument one paints at once. Both lead to Cover, which
 * finds the region by the name of the slot's current attachment, and on to DrawPass, which also
 * makes the first copy of each page.
 */
#include "effects/dressing/skeleton_cloth_render.h"

#include "content/loading/resources_manager.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/draw.h"
#include "kiln/script/lua_environment.h"

namespace plumwick {

using namespace kiln;

void SkeletonClothRender::OnCreate() { StartRoutine(SetUp()); }

// A scene may name the character and its renderer; otherwise both are the object's own.
void SkeletonClothRender::FindSkeleton() {
  // Runs from SetUp and again from ChangeTexture; only empty references are filled, so repeating
  // it keeps whatever a scene has named.
  if (!skeleton) skeleton = Object().GetComponent<SkeletonMesh>();
  if (!skeletonRender) skeletonRender = Object().GetComponent<SkeletonMesh>();
}

Routine SkeletonClothRender::SetUp() {
  FindSkeleton();
  if (skeletonRender && skeletonRender->asset) {
    for (const auto& atlas : skeletonRender->asset->atlases) {
      if (!atlas) continue;
      for (const std::shared_ptr<Material>& material : atlas->Materials()) {
        auto copy = material->Clone();
        skeletonRender->materialOverrides[material] = copy;
        m_Materials.push_back({material, copy, nullptr});
      }
    }
  }
  // The reference is held across the wait at the end of each pass, so m_Materials must not grow or
  // shrink until the loop is done.
  for (Copy& copy : m_Materials) {
    std::shared_ptr<Texture> page = copy.material->MainTexture();
    LogInfo("SkeletonClothRender: {}", page ? page->name : std::string("no texture"));
    if (page) {
      copy.page = std::make_shared<RenderTexture>(page->Width(), page->Height());
      copy.page->name = page->name;
      copy.material->SetMainTexture(copy.page);
      DrawPass(copy.page, page.get(), {0, 1}, {1, 0}, false, false);
      m_Textures.push_back(page);
      // m_Textures still holds the source page for UnloadAssetWithCloth; this drops the routine's
      // own hold, which would otherwise last through the wait below.
      page.reset();
      LuaEnvironment::CollectAllGarbage();
    }
    co_await EndOfFrame();
  }
  Resources::ReleaseUnused();
  // Reached even without a renderer or asset to copy from, so that routines waiting in
  // CoverWhenAwake are released in that case too.
  isAwake = true;
}

std::shared_ptr<RenderTexture> SkeletonClothRender::PageOf(const std::shared_ptr<Material>& atlasMaterial) const {
  for (const Copy& copy : m_Materials) {
    if (copy.original == atlasMaterial) return copy.page;
  }
  return nullptr;
}

void SkeletonClothRender::ChangeTexture(const Ref<SkeletonMesh>& /*sk*/, const Ref<Component>& /*rd*/,
                                        const std::string& slotName, const std::shared_ptr<Texture>& texture) {
  FindSkeleton();
  Skeleton* character = skeleton ? skeleton->GetSkeleton().get() : nullptr;
  if (!character || !character->FindSlot(slotName)) return;
  StartRoutine(CoverWhenAwake(slotName, texture));
}

// Takes its arguments by value because the routine outlives the call that started it. The
// attachment is looked up after the wait, so the region painted is that of whatever the slot shows
// then.
Routine SkeletonClothRender::CoverWhenAwake(std::string slotName, std::shared_ptr<Texture> texture) {
  while (!isAwake) co_await NextFrame();
  ChangeTexture(slotName, texture);
}

void SkeletonClothRender::ChangeTexture(const std::string& slotName, const std::shared_ptr<Texture>& texture) {
  Skeleton* character = skeleton ? skeleton->GetSkeleton().get() : nullptr;
  if (!character || !skeletonRender) return;  // without skeleton data there are no slots to cover
  const Skeleton::Slot* slot = character->FindSlot(slotName);
  if (!slot || !slot->attachment) return;
  Cover(slot->attachment->name, texture);
}

void SkeletonClothRender::Cover(const std::string& regionName, const std::shared_ptr<Texture>& texture) {
  if (!skeletonRender->asset) return;
  const std::shared_ptr<AtlasRegion> region = skeletonRender->asset->FindRegion(regionName);
  if (!region || !region->page || !region->page->material) return;
  for (const Copy& copy : m_Materials) {
    // Materials are paired by name here, so a clone has to keep its source's name, and names have
    // to differ between pages.
    if (copy.material->name != region->page->material->name) continue;
    if (!copy.page) return;  // that page has not been copied yet
    DrawPass(copy.page, texture ? texture.get() : Texture::Black().get(), region->topLeft, region->bottomRight,
             region->isRotated, false);
    return;
  }
}

void SkeletonClothRender::DrawPass(const std::shared_ptr<RenderTexture>& target, const Texture* texture,
                                   const Vector2& first, const Vector2& second, bool isRotated, bool applyPma) {
  std::shared_ptr<Shader> shader =
      ResourcesManager::LoadByRelativePath(&ClassOf<Shader>(), std::string(kShaderResource))
          .As<std::shared_ptr<Shader>>();
  if (!shader) shader = Shader::Find(kShaderName);
  if (!shader) return;
  Material material(shader);
  material.SetFloat("_ApplyPMA", applyPma ? 1.0f : 0.0f);
  const float uA = first.x, vA = first.y, uB = second.x, vB = second.y;
  const Color32 white{255, 255, 255, 255};
  // Texture coordinate of the picture -> place on the page; a rotated region lies turned on its page.
  const Vertex upright[4] = {{{uA, vB, 0}, {0, 0}, white},
                             {{uA, vA, 0}, {0, 1}, white},
                             {{uB, vA, 0}, {1, 1}, white},
                             {{uB, vB, 0}, {1, 0}, white}};
  // With corners (0.2, 0.8) and (0.5, 0.6), the picture's (0, 0) goes to (0.5, 0.6) and its (0, 1)
  // to (0.2, 0.6), so its left edge runs along the region's side of lower v. Upright, (0, 0) goes
  // to (0.2, 0.6).
  const Vertex turned[4] = {{{uB, vB, 0}, {0, 0}, white},
                            {{uA, vB, 0}, {0, 1}, white},
                            {{uA, vA, 0}, {1, 1}, white},
                            {{uB, vA, 0}, {1, 0}, white}};
  const Draw::Scope scope(target);
  DrawStyle style;
  style.material = &material;
  style.texture = texture;
  Draw::Quads(style, isRotated ? turned : upright, 0);
}

// The clones show render textures by now and no longer need these pages. A call during set-up
// destroys only the pages copied so far; later ones are added to the list afterwards.
void SkeletonClothRender::UnloadAssetWithCloth() {
  for (const std::shared_ptr<Texture>& texture : m_Textures) {
    if (texture) texture->Destroy();
  }
  m_Textures.clear();
}

void SkeletonClothRender::Describe(Class<SkeletonClothRender>& c) {
  using Self = SkeletonClothRender;
  using Later = void (Self::*)(const Ref<SkeletonMesh>&, const Ref<Component>&, const std::string&,
                               const std::shared_ptr<Texture>&);
  using Now = void (Self::*)(const std::string&, const std::shared_ptr<Texture>&);
  c.Field("skeleton", &Self::skeleton, kSaved | kScript)
      .Field("skeletonRender", &Self::skeletonRender, kSaved | kScript)
      .Method("ChangeTexture", static_cast<Later>(&Self::ChangeTexture))
      .Names({"sk", "rd", "slotName", "texture"})
      .Method("ChangeTexture", static_cast<Now>(&Self::ChangeTexture))
      .Names({"slotName", "texture"})
      .Method("UnloadAssetWithCloth", &Self::UnloadAssetWithCloth)
      .Property("isAwake", &Self::IsAwake);
}

KILN_CLASS(SkeletonClothRender);

}  // namespace plumwick
