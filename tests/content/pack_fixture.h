#pragma once

#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "support/engine_test.h"
#include "support/packs.h"

namespace plumwick {

/// A project with a main app of two bundles and a game of one, shipped as the build ships them.
class Packs : public test::EngineTest {
 protected:
  Packs() {
    Write("MainApp/Sounds/tune.txt", "la la");
    Write("MainApp/Texts/hello.txt", "hello");
    Write("Game/paint/Art/brush.txt", "brush");
    Ship("mainapp", 1);
    Ship("paint", 1);
  }

  void Write(const std::string& path, const std::string& text) { folder.Write("project/Assets/" + path, text); }

  void Ship(const std::string& pack, int version) {
    test::BuildPack(folder / "project", pack, version, folder / "shipped/AssetBundle" / pack);
  }

  template <class Manager>
  kiln::Ref<Manager> Settle(kiln::Ref<Manager> manager) {
    EXPECT_TRUE(StepUntil([&] { return manager->WaitForLaunch(); }));
    return manager;
  }

  kiln::Ref<AssetBundleManager> LaunchMainApp() { return Settle(AssetBundleManager::Instance()); }

  /// Every file of the pack, by its place in the pack's folder.
  std::map<std::string, std::string> FilesOf(const kiln::Path& pack) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(pack)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack)) {
      if (entry.is_regular_file()) files[entry.path().lexically_relative(pack)] = kiln::ReadFile(entry);
    }
    return files;
  }

  std::map<std::string, std::string> Shipped(const std::string& pack) {
    return FilesOf(folder / "shipped/AssetBundle" / pack);
  }
  std::map<std::string, std::string> Installed(const std::string& pack) {
    return FilesOf(folder / "persistent/AssetBundle" / pack);
  }
};

}  // namespace plumwick
