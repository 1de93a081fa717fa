/*
 * Keeps a picture from the texture cache on the object's renderer. The creation, first-frame and
 * update hooks all go through LoadTexture, which lets LoadImage trade one cache reference for
 * another when a new texture is needed, and then has Apply hand the texture, or a sprite cut from
 * it, to the first renderer found. Components once found stay in one slot per type and in target,
 * which ChangeSkeletonData depends on. currentPath and mHoldsReference together record what is
 * owed back to the cache.
 */
#include "content/textures/dynamic_asset.h"

#include "content/textures/dynamic_asset_manager.h"
#include "content/textures/set_texture_script.h"
#include "core/gameplay/scene_helpers.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/renderers/skinned_mesh_renderer.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/skeleton/skeleton_mesh.h"
#include "kiln/skeleton/ui_skeleton.h"
#include "kiln/ui/image.h"
#include "kiln/ui/raw_image.h"

namespace plumwick {

using namespace kiln;

namespace {

/// Narrower textures are taken from the cache again at every check, as the cache decodes its placeholders again.
constexpr int kNarrowestKept = 33;

/// A material whose texture is this wide or less is given its texture again at every check.
constexpr int kNarrowestApplied = 127;

// Null for an empty reference and for a component of another type.
template <class T>
T* As(const Ref<Component>& component) {
  return component ? dynamic_cast<T*>(component.Get()) : nullptr;
}

}  // namespace

// Searches the object only until some renderer has become the target. After that an empty slot
// answers null at once, so the updates of an object with an Image do not search for the other
// types again.
template <class T>
Ref<T> DynamicAsset::Lookup(Ref<Component>& found) {
  if (target) return found ? Ref<T>(As<T>(found)) : nullptr;
  const Ref<T> component = Object().GetComponent<T>();
  found = component;
  if (component) target = component;
  return component;
}

// Searches even when target is set, for as long as its own slot is empty. A SkeletonMesh needs
// this: its MeshRenderer is found first and becomes the target, and this call then moves target on
// to the skeleton, where ChangeSkeletonData expects it.
template <class T>
Ref<T> DynamicAsset::LookupAlways(Ref<Component>& found) {
  if (!found) {
    const Ref<T> component = Object().GetComponent<T>();
    found = component;
    if (component) target = component;
  }
  return found ? Ref<T>(As<T>(found)) : nullptr;
}

void DynamicAsset::OnCreate() {
  if (autoLoad && !isForPreView) LoadTexture(false);
}

void DynamicAsset::OnFirstFrame() {
  if (autoLoad && !isForPreView) LoadTexture(false);
}

// Does not look at isForPreView, so a preview with autoLoad set still loads from its first update
// on.
void DynamicAsset::OnUpdate() {
  if (autoLoad) LoadTexture(false);
}

// Only the side effect counts: the first type found fills its slot and target, and the || chain
// stops there.
void DynamicAsset::OnEnable() {
  (void)(Lookup<Image>(_Image) || Lookup<RawImage>(_RawImage) || Lookup<SpriteRenderer>(_SpriteRender) ||
         Lookup<MeshRenderer>(_mMeshRenderer) || Lookup<SkinnedMeshRenderer>(_mSkinnedMeshRenderer));
}

void DynamicAsset::OnTeardown() {
  if (!mHoldsReference) return;
  // Cleared first, so that a second teardown cannot give the same reference back twice.
  mHoldsReference = false;
  if (const Ref<DynamicAssetManager> cache = DynamicAssetManager::Existing()) {
    cache->RemoveTexture(currentPath, textureWriteEnable);
  }
}

void DynamicAsset::LoadTexture(bool forceLoad) {
  const bool noPath = targetPath.empty();
  // Only a missing sheet or the exact path ".bytes" counts as no sheet. An empty path still counts
  // as one, and LoadImage reports it.
  const bool noSheet = !assetData || assetData->path == ".bytes";
  if (noPath && noSheet) return;
  // The null test has to stand before IsAlive and Width. By width, a 2-wide placeholder or a
  // 32-wide picture is requested again at every call, while a 33-wide one is kept.
  const bool needsLoad = mTexture == Texture::White() || (!noSheet && currentPath != assetData->path) || forceLoad ||
                         !mTexture || !mTexture->IsAlive() || mTexture->Width() < kNarrowestKept ||
                         (noSheet && currentPath != targetPath);
  if (needsLoad) LoadImage(!noSheet, !noPath);
  // Runs even when nothing was loaded, so a sprite or texture set by other code is replaced at the
  // next call unless isForceNoUpdate is set.
  Apply(forceLoad);
}

// A sheet wins over targetPath when both are set.
void DynamicAsset::LoadImage(bool useSheet, bool useTargetPath) {
  std::string path;
  if (useSheet) {
    if (assetData->path.empty()) {
      LogError("Missing Path: {}", assetData->name);
      return;
    }
    path = assetData->path;
  } else if (useTargetPath) {
    path = targetPath;
  }
  const Ref<DynamicAssetManager> cache = DynamicAssetManager::Instance();
  if (!cache) return;
  // The old reference goes back under the old path, so this must precede the change of
  // currentPath. Asking for the same path again is harmless: the count may touch 0 here, but
  // textures are destroyed only by the cache's sweep, not by this call. The key also holds
  // textureWriteEnable, which must therefore not change while a reference is held.
  if (mHoldsReference) cache->RemoveTexture(currentPath, textureWriteEnable);
  currentPath = path;
  mTexture = cache->GetTexture(currentPath, textureWriteEnable, Extensions::GetHierarchyPath(Object()));
  // A failed load leaves no texture and no reference to give back, and the missing texture makes
  // the next LoadTexture try again.
  mHoldsReference = mTexture != nullptr;
}

// Lets Apply skip a material that has the texture already. The width limit makes a 127-wide
// texture be set again each time, and a 128-wide one only once.
bool DynamicAsset::AlreadyShown(const std::vector<std::shared_ptr<Material>>& materials) const {
  if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size())) return false;
  const auto& material = materials[static_cast<size_t>(materialIndex)];
  return material && mTexture && material->MainTexture() == mTexture && mTexture->Width() > kNarrowestApplied;
}

void DynamicAsset::Apply(bool forceLoad) {
  // Changes the material object itself, so everything that shares it shows the texture. An index
  // outside the list, such as the default -1, changes nothing.
  const auto setTexture = [&](std::vector<std::shared_ptr<Material>>& materials) {
    if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size())) return;
    if (const auto& material = materials[static_cast<size_t>(materialIndex)]) material->SetTexture(nameId, mTexture);
  };
  if (const Ref<Image> image = Lookup<Image>(_Image)) {
    // An existing sprite is kept only under isForceNoUpdate; a missing one is made in either case.
    if (!image->sprite || !isForceNoUpdate) image->sprite = CreateSprite(forceLoad);
    if (isAutoNativeSize && image->sprite) image->SetNativeSize();
  } else if (const Ref<RawImage> raw = Lookup<RawImage>(_RawImage)) {
    if (!raw->texture || !isForceNoUpdate) raw->texture = mTexture;
    if (isAutoNativeSize && mTexture && mTexture->IsAlive()) raw->SetNativeSize();
  } else if (const Ref<SpriteRenderer> sprite = Lookup<SpriteRenderer>(_SpriteRender)) {
    if (!sprite->sprite || !isForceNoUpdate) sprite->sprite = CreateSprite(forceLoad);
  } else if (const Ref<UiSkeleton> ui = LookupAlways<UiSkeleton>(_SkeletonUI)) {
    if (!ui->overrideTexture || !isForceNoUpdate) ui->overrideTexture = mTexture;
    if (isAutoNativeSize && mTexture && mTexture->IsAlive()) ui->SetNativeSize();
  } else if (const Ref<MeshRenderer> mesh = Lookup<MeshRenderer>(_mMeshRenderer)) {
    if (AlreadyShown(mesh->sharedMaterials)) return;
    if (LookupAlways<SkeletonMesh>(_skeleton)) {
      ApplyToSkeleton();
    } else {
      setTexture(mesh->sharedMaterials);
    }
  } else if (const Ref<SkinnedMeshRenderer> skinned = Lookup<SkinnedMeshRenderer>(_mSkinnedMeshRenderer)) {
    if (AlreadyShown(skinned->sharedMaterials)) return;
    setTexture(skinned->sharedMaterials);
  } else if (const Ref<SetTextureScript> script = Lookup<SetTextureScript>(_script)) {
    if (const auto material = script->GetMaterial(materialIndex)) material->SetTexture(nameId, mTexture);
  }
}

// Expects _skeleton to be filled, which Apply ensures just before the call. The atlas material
// stays untouched: a copy carries the texture and is registered as its override.
void DynamicAsset::ApplyToSkeleton() {
  auto* skeleton = As<SkeletonMesh>(_skeleton);
  if (materialIndex < 0) {
    LogError("Please set the right material index.");
    return;
  }
  if (!skeleton->asset) {
    LogError("No SkeletonDataAsset set");
    return;
  }
  const auto& atlases = skeleton->asset->atlases;
  if (atlases.size() > 1) {
    LogError("Not support more than 1 atlas, but you may have more than 1 page for 1 atlas");
    return;
  }
  if (atlases.empty() || !atlases[0]) {
    LogError("Not atlas, error file need be fixed");
    return;
  }
  const std::vector<std::shared_ptr<Material>> materials = atlases[0]->Materials();
  const bool indexFits = materialIndex < static_cast<int>(materials.size());
  // Remembered across calls, because it is the key of the override. An index that no longer fits
  // can still go on with the material found earlier.
  if (!mOriginalMat) {
    if (indexFits) {
      mOriginalMat = materials[static_cast<size_t>(materialIndex)];
    } else {
      LogError("Please fixed atlas file config, using materials larger than atlas have");
    }
  }
  if (!mOriginalMat) {
    LogError("material with index {} could not be found.", materialIndex);
    return;
  }
  std::shared_ptr<Material> original;
  // A remembered material that is itself a clone is traced back to the atlas material of the same
  // plain name.
  if (mOriginalMat->name.find("Clone") != std::string::npos) {
    std::string name = mOriginalMat->name;
    // Removes every 7-character "(Clone)", so "body(Clone)(Clone)" becomes "body".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    for (const auto& material : materials) {
      if (material && material->name == name) {
        original = material;
        break;
      }
    }
  } else if (indexFits) {
    original = materials[static_cast<size_t>(materialIndex)];
  }
  // Without a match the remembered material stays the key.
  if (original) mOriginalMat = original;
  auto copy = mOriginalMat->Clone();
  copy->SetTexture(nameId, mTexture);
  // Assigning under the same key replaces the copy of the previous call, so overrides do not pile
  // up.
  skeleton->materialOverrides[mOriginalMat] = copy;
}

// Needs a sheet: a texture loaded through targetPath alone gives no sprite.
std::shared_ptr<Sprite> DynamicAsset::CreateSprite(bool forceReload) {
  if (!assetData) return nullptr;
  if (const auto record = assetData->GetSpriteInfo(_spriteName)) return record->CreateSprite(mTexture, forceReload);
  LogInfo("ERROR: Not sprite info set for this with name:{}", _spriteName);
  return nullptr;
}

// Without a sheet the name is not even stored. An empty name takes the shown sprite away.
void DynamicAsset::SetSpriteName(const std::string& name) {
  if (!assetData) return;
  _spriteName = name;
  const std::shared_ptr<Sprite> sprite = name.empty() ? nullptr : CreateSprite(false);
  if (const Ref<Image> image = Object().GetComponent<Image>()) {
    image->sprite = sprite;
  } else if (const Ref<SpriteRenderer> renderer = Object().GetComponent<SpriteRenderer>()) {
    renderer->sprite = sprite;
  }
}

void DynamicAsset::SetDynamicAssetData(const std::shared_ptr<DynamicAssetData>& data) {
  if (data == assetData) return;
  // Must run while the old sheet is still set, as SetSpriteName does nothing without one. For the
  // same reason a name that was set before the first sheet survives.
  SetSpriteName("");
  assetData = data;
  if (assetData && !assetData->path.empty()) LoadTexture(true);
}

// Looks the record up on first use and again when the name has changed. pivot() reads the record
// kept here, and answers the centre until there is one.
Rect DynamicAsset::rect() {
  if (!spriteInfo) {
    if (assetData && !_spriteName.empty()) spriteInfo = assetData->GetSpriteInfo(_spriteName);
    if (!spriteInfo) return {};
  }
  if (spriteInfo->name != _spriteName && assetData) spriteInfo = assetData->GetSpriteInfo(_spriteName);
  return spriteInfo ? spriteInfo->rect : Rect{};
}

Vector2 DynamicAsset::offset() const {
  return assetData && assetData->trimInfo ? assetData->trimInfo->GetCenterOffset() : Vector2(0);
}

bool DynamicAsset::IsSkeleton() const { return static_cast<bool>(Object().GetComponent<SkeletonMesh>()); }
bool DynamicAsset::IsSkeletonUI() const { return static_cast<bool>(Object().GetComponent<UiSkeleton>()); }

// Works only once target is a skeleton, which Apply brings about; otherwise neither the skeleton
// nor the sheet is taken. It loads nothing itself: the next LoadTexture notices that the sheet's
// path differs from currentPath.
void DynamicAsset::ChangeSkeletonData(const std::shared_ptr<SkeletonAsset>& skeleton,
                                      const std::shared_ptr<DynamicAssetData>& data) {
  if (auto* mesh = As<SkeletonMesh>(target)) {
    mesh->asset = skeleton;
    mesh->Initialize(true);
  } else if (auto* ui = As<UiSkeleton>(target)) {
    ui->asset = skeleton;
    ui->Initialize(true);
  } else {
    return;
  }
  assetData = data;
}

void DynamicAsset::Describe(Class<DynamicAsset>& c) {
  using Self = DynamicAsset;
  c.Field("assetData", &Self::assetData, kSetting)
      .Field("autoLoad", &Self::autoLoad, kSetting)
      .Field("textureWriteEnable", &Self::textureWriteEnable, kSetting)
      .Field("materialIndex", &Self::materialIndex, kSetting)
      .Field("isForceNoUpdate", &Self::isForceNoUpdate, kSetting)
      .Field("isAutoNativeSize", &Self::isAutoNativeSize, kSetting)
      .Field("isForPreView", &Self::isForPreView, kSetting)
      .Field("_spriteName", &Self::_spriteName, kSaved)
      .Field("nameId", &Self::nameId, kSetting)
      .Field("target", &Self::target, kSetting)
      .Field("currentPath", &Self::currentPath, kSetting)
      .Field("targetPath", &Self::targetPath, kSetting)
      .Method("LoadTexture", &Self::LoadTexture)
      .Names({"forceLoad"})
      .Method("ChangeSkeletonData", &Self::ChangeSkeletonData)
      .Names({"skeleton", "data"})
      .Property("dynamicAssetData", &Self::dynamicAssetData, &Self::SetDynamicAssetData)
      .Property("spriteName", &Self::spriteName, &Self::SetSpriteName)
      .Property("rect", &Self::rect)
      .Property("pivot", &Self::pivot)
      .Property("offset", &Self::offset)
      .Property("mainTexture", &Self::mainTexture)
      .Property("IsSkeleton", &Self::IsSkeleton)
      .Property("IsSkeletonUI", &Self::IsSkeletonUI);
}

KILN_CLASS(DynamicAsset);

}  // namespace plumwick
