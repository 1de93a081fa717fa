#include "content/loading/load_pattern.h"

namespace plumwick {

using namespace kiln;

void ILoadPattern::Describe(Class<ILoadPattern>& c) {
  c.Property("ResourcesLoadPatternEnum", &ILoadPattern::ResourcesLoadPatternEnum)
      .Property("SceneLoadPatternEnum", &ILoadPattern::SceneLoadPatternEnum);
}

void AssetBundleLoadPattern::Describe(Class<AssetBundleLoadPattern>& c) { c.Base<ILoadPattern>().Constructor<>(); }
void DefaultLoadPattern::Describe(Class<DefaultLoadPattern>& c) { c.Base<ILoadPattern>().Constructor<>(); }

void OriginalResourcesLoadPattern::Describe(Class<OriginalResourcesLoadPattern>& c) {
  c.Base<ILoadPattern>().Constructor<>();
}

void StreamingResourcesLoadPattern::Describe(Class<StreamingResourcesLoadPattern>& c) {
  c.Base<ILoadPattern>().Constructor<>();
}

KILN_ENUM(LoadPatternEnum, AssetBundle, Original, StreamingAssets, All);
KILN_CLASS(ILoadPattern);
KILN_CLASS(AssetBundleLoadPattern);
KILN_CLASS(DefaultLoadPattern);
KILN_CLASS(OriginalResourcesLoadPattern);
KILN_CLASS(StreamingResourcesLoadPattern);

}  // namespace plumwick
