#pragma once

#include "content/textures/dynamic_asset_data.h"
#include "kiln/kiln.h"
#include "kiln/skeleton/skeleton_asset.h"

namespace plumwick {

/// Shows a picture that is loaded by path at run time, from the texture cache, on whichever renderer its object has:
/// a UI image or a sprite renderer (as a sprite of the sheet), a raw image, a UI skeleton's override texture, a
/// material slot of a mesh or skinned mesh renderer (a skeleton's through a copy of its atlas material), or a
/// SetTextureScript. It holds at most one reference in the cache, for `currentPath`, and gives it back when destroyed.
class DynamicAsset : public kiln::Component {
 public:
  std::shared_ptr<DynamicAssetData> assetData;
  bool autoLoad = true;
  bool textureWriteEnable = false;
  int materialIndex = -1;

  /// Leave a sprite or texture that the renderer has already.
  bool isForceNoUpdate = false;
  bool isAutoNativeSize = false;

  /// Skip the loads at creation and before the first frame.
  bool isForPreView = false;
  std::string nameId = "_MainTex";

  /// The renderer that it drives, found on first use.
  kiln::Ref<kiln::Component> target;
  std::string currentPath;

  /// Used when no sheet, or a sheet without a path, is set.
  std::string targetPath;

  /// Loads if need be, and applies the picture.
  void LoadTexture(bool forceLoad);

  /// Gives the object's skeleton (in the scene or on a canvas) other skeleton data, and takes the sheet.
  void ChangeSkeletonData(const std::shared_ptr<kiln::SkeletonAsset>& skeleton,
                          const std::shared_ptr<DynamicAssetData>& data);

  std::shared_ptr<kiln::Sprite> CreateSprite(bool forceReload);
  void LoadImage(bool useSheet, bool useTargetPath);

  const std::shared_ptr<DynamicAssetData>& dynamicAssetData() const { return assetData; }
  void SetDynamicAssetData(const std::shared_ptr<DynamicAssetData>& data);
  const std::string& spriteName() const { return _spriteName; }
  void SetSpriteName(const std::string& name);
  kiln::Rect rect();
  kiln::Vector2 pivot() const { return spriteInfo ? spriteInfo->pivot : kiln::Vector2(0.5f); }
  kiln::Vector2 offset() const;
  const std::shared_ptr<kiln::Texture>& mainTexture() const { return mTexture; }
  bool IsSkeleton() const;
  bool IsSkeletonUI() const;

  static void Describe(kiln::Class<DynamicAsset>& c);

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnTeardown() override;

  template <class T>
  kiln::Ref<T> Lookup(kiln::Ref<kiln::Component>& found);
  template <class T>
  kiln::Ref<T> LookupAlways(kiln::Ref<kiln::Component>& found);
  void Apply(bool forceLoad);
  void ApplyToSkeleton();
  bool AlreadyShown(const std::vector<std::shared_ptr<kiln::Material>>& materials) const;

  std::string _spriteName;
  std::shared_ptr<SpriteInfo> spriteInfo;
  std::shared_ptr<kiln::Texture> mTexture;
  bool mHoldsReference = false;
  kiln::Ref<kiln::Component> _RawImage, _Image, _SkeletonUI, _SpriteRender, _mMeshRenderer, _mSkinnedMeshRenderer,
      _script, _skeleton;
  std::shared_ptr<kiln::Material> mOriginalMat;
};

}  // namespace plumwick
