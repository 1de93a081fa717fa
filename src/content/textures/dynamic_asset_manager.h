#pragma once

#include "core/component_singleton.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// The shared cache of textures decoded at run time from pictures that packs deliver as raw bytes. Each path, asked
/// for readable or not, is decoded once and shared by every holder; holders count their references, and a sweep that
/// runs for the cache's whole life destroys the textures that nobody holds any more, one frame after it reaches them.
class DynamicAssetManager : public ComponentSingleton<DynamicAssetManager> {
 public:
  /// One entry of the cache. It is never removed: only its texture is destroyed, and made again on the next request.
  struct TextureInfo {
    int count() const { return _count; }

    /// Never below 0.
    void SetCount(int value) { _count = std::max(value, 0); }
    void AddReference() { _count = _count == INT32_MAX ? 0 : _count + 1; }

    /// Destroys the texture when nobody holds it, or when forced.
    void Release(bool force = false);

    int _count = 0;
    std::shared_ptr<kiln::Texture> texture;
    bool writeable = false;
    std::string path;
    std::string gameObjectName;
  };

  /// The cache's key: the path, "_", then "True" or "False".
  static std::string KeyOf(const std::string& path, bool textureWritable);

  /// The texture of that path, adding one reference; null when the asset cannot be loaded. `name` describes the
  /// holder in the status report.
  std::shared_ptr<kiln::Texture> GetTexture(const std::string& path, bool textureWritable, const std::string& name);

  /// Gives back one reference. The texture stays until the sweep finds nobody holding it.
  void RemoveTexture(const std::string& path, bool textureWritable);

  /// Lets the engine free every asset that nobody holds, then collects the scripts' garbage.
  void DisposeDynamicAsset();

  /// What is cached, with the memory it takes.
  std::string LogStatusInfo() const;

  /// A 2 x 2 sprite that is fully transparent, made once for the whole run.
  static std::shared_ptr<kiln::Sprite> transparentSprite();

  /// Null while the key has no entry.
  const TextureInfo* Find(const std::string& path, bool textureWritable) const;

  bool logDetails = false;
  bool isAutoCallKilnReleaseEnabled = true;

  static void Describe(kiln::Class<DynamicAssetManager>& c);

 private:
  void Init() override;
  kiln::Routine CheckReference();
  kiln::Routine ReleaseLater(std::string key);

  kiln::OrderedMap<std::string, TextureInfo> mCached;
};

}  // namespace plumwick
