#include "host/lua/lua_manager.h"

#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/loading/resources_manager.h"
#include "core/settings/setting_reader.h"
#include "host/lua/lua_updater.h"
#include "host/lua/script_files.h"

namespace plumwick {

using namespace kiln;

std::optional<std::string> LuaManager::CustomLoader(std::string& path) {
  const std::string p = ScriptFiles::PathOf(path);
  path = p + ".lua.txt";
  // A game without a pack of its own finds no entry modules, rather than the main app's by the usual fallback.
  const auto fromGame = ScriptFiles::IsEntryModule(p) ? &ScriptFiles::FromGameOnly : &ScriptFiles::FromGame;
  const ScriptFiles::Candidate candidates[] = {
      {GamePathFolderOf(TypeState().CurrentGameFolder) + path, fromGame},
      {ScriptFiles::BuiltInPath(p), &ScriptFiles::BuiltIn},
      {path, fromGame},
  };
  return ScriptFiles::FirstFound(candidates, path);
}

void LuaManager::Init() {
  if (ResourcesManager::Get().GAME_FOLDER.empty()) ResourcesManager::SetGameFolderName(Settings().GameName);
  CurrentGameFolder() = ResourcesManager::Get().GAME_FOLDER;
  LuaBaseManager::Init();
}

Routine LuaManager::RestartGame(Ref<LuaManager> host) {
  if (host && host->CurrentGameFolder() != ResourcesManager::Get().GAME_FOLDER) {
    host->CurrentGameFolder() = ResourcesManager::Get().GAME_FOLDER;
    host->StopHotfix();
    host->Dispose();
    const Wait settled = Until(&AssetBundleSubGameManager::IsSettled);
    co_await settled;
    if (host) {
      host->InitLuaEnv();
      host->OnInit();
      host->StartGame();
      host->StartHotfix(false);
    }
  }
  co_await NextFrame();
}

void LuaManager::Describe(Class<LuaManager>& c) {
  DescribeSingleton(c)
      .Method("RestartGame", [](LuaManager& self) { return self.RestartGame(); })
      .Method("QuitGame", &LuaManager::QuitGame)
      // A script gets the text and then the chunk's name: local text, path = LuaManager.CustomLoader("ui.main")
      .Static("CustomLoader", &LuaManager::CustomLoader)
      .References({ReferenceKind::kInOut})
      .Names({"path"});
}

KILN_CLASS(LuaManager);

}  // namespace plumwick
