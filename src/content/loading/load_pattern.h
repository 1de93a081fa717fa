#pragma once

#include "kiln/reflect/class.h"

namespace plumwick {

enum class LoadPatternEnum { AssetBundle = 0, Original = 1, StreamingAssets = 2, All = 3 };

/// Where assets and scenes are looked for: in the packs, in the built-in resources, or in the packs first.
class ILoadPattern {
 public:
  virtual ~ILoadPattern() = default;
  virtual LoadPatternEnum ResourcesLoadPatternEnum() const = 0;
  virtual LoadPatternEnum SceneLoadPatternEnum() const = 0;

  static void Describe(kiln::Class<ILoadPattern>& c);
};

template <LoadPatternEnum kResources, LoadPatternEnum kScenes>
class FixedLoadPattern : public ILoadPattern {
 public:
  LoadPatternEnum ResourcesLoadPatternEnum() const override { return kResources; }
  LoadPatternEnum SceneLoadPatternEnum() const override { return kScenes; }
};

/// On a device: the packs only.
class AssetBundleLoadPattern : public FixedLoadPattern<LoadPatternEnum::AssetBundle, LoadPatternEnum::AssetBundle> {
 public:
  static void Describe(kiln::Class<AssetBundleLoadPattern>& c);
};

/// The packs, then the built-in resources.
class DefaultLoadPattern : public FixedLoadPattern<LoadPatternEnum::All, LoadPatternEnum::All> {
 public:
  static void Describe(kiln::Class<DefaultLoadPattern>& c);
};

class OriginalResourcesLoadPattern : public FixedLoadPattern<LoadPatternEnum::Original, LoadPatternEnum::Original> {
 public:
  static void Describe(kiln::Class<OriginalResourcesLoadPattern>& c);
};

/// Loads no asset at all.
class StreamingResourcesLoadPattern : public FixedLoadPattern<LoadPatternEnum::StreamingAssets, LoadPatternEnum::All> {
 public:
  static void Describe(kiln::Class<StreamingResourcesLoadPattern>& c);
};

}  // namespace plumwick
