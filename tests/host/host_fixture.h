#pragma once

#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/loading/resources_manager.h"
#include "content/loading/scene_resources_manager.h"
#include "support/engine_test.h"
#include "support/packs.h"

namespace plumwick::test {

/// A main app and a game "castle", shipped as the build ships them, with the app loading from packs as it does once
/// it has started up. Scripts print what they see, and the test reads it back.
class HostTest : public ::test::EngineTest {
 protected:
  HostTest() {
    Write("MainApp/LuaScripts/CommonMain.lua.txt", "function Update() end function LateUpdate() end");
    Write("MainApp/LuaScripts/GameMain.lua.txt", R"(
GameMain = {}
function GameMain.Start() print("main started") end
function GameMain.OnLevelWasLoaded(name) print("main sees " .. name) end
function GameMain.OnApplicationQuit() print("main quits") end)");
    Write("MainApp/Scenes/MainApp_MainScene.scene", R"({"children": [{"name": "Menu"}]})");
    Write("Game/castle/LuaScripts/CommonMain.lua.txt", R"(
updates = 0
function Update(delta, unscaled) updates = updates + 1 end
function FixedUpdate(step) end)");
    Write("Game/castle/LuaScripts/GameMain.lua.txt", R"(
GameMain = {}
starts = (starts or 0) + 1
function GameMain.Start() print("castle started " .. starts) end
function GameMain.OnLevelWasLoaded(name) print("castle sees " .. name) end
function GameMain.OnApplicationQuit() end)");
    Write("Game/castle/Scenes/Keep.scene", R"({"children": [{"name": "_PMLibrarySubGameKiln_"}]})");
  }

  void Write(const std::string& path, const std::string& text) { folder.Write("project/Assets/" + path, text); }

  /// Ships the packs, and waits for the main app's.
  void ShipAndStart() {
    for (const char* pack : {"mainapp", "castle"}) {
      ::test::BuildPack(folder / "project", pack, 1, folder / "shipped/AssetBundle" / pack);
    }
    ResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    SceneResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    const kiln::Ref<AssetBundleManager> main = AssetBundleManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return main->IsReady; }));
  }

  /// The lines that scripts printed, without "LUA: ".
  std::vector<std::string> Printed() {
    std::vector<std::string> lines;
    for (const std::string& line : Logged()) {
      if (line.starts_with("LUA: ")) lines.push_back(line.substr(5));
    }
    return lines;
  }
};

}  // namespace plumwick::test
