// A bundle file, as a pack's download leaves it: every asset loaded, and the file taken as a main manifest too.

#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/assets/asset_bundle.h"
#include "kiln/assets/bundle_manifest.h"

using namespace kiln;

FUZZ_TARGET(bundle) {
  fuzz::App app;
  const Path file = app.Write("bundle", input);
  if (const std::shared_ptr<BundleManifest> manifest = BundleManifest::LoadFromFile(file)) {
    for (const std::string& name : manifest->BundleNames()) manifest->DependenciesOf(name);
  }
  const std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(file);
  if (!bundle) return;
  Mount(bundle);
  for (const std::string& name : bundle->AssetNames()) bundle->LoadAsset(name, nullptr);
  Unmount(*bundle);
  bundle->Unload(true);
  app.Step();
}
