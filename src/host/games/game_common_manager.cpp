#include "host/games/game_common_manager.h"

#include "content/loading/scene_resources_manager.h"
#include "host/lua/lua_manager.h"

namespace plumwick {

using namespace kiln;

namespace {

void RequireCommon(std::string_view module) {
  if (const Ref<LuaManager> host = LuaManager::Instance()) {
    host->SafeDoString(fmt::format("require 'Assets/MainApp/GameCommonLuaScripts/{}'", module), true);
  }
}

}  // namespace

void GameCommonManager::InitGlobalCommon() { RequireCommon("GlobalCommonRequire"); }
void GameCommonManager::InitConfigCodeCommon() { RequireCommon("ConfigCodeCommonRequire"); }
void GameCommonManager::InitHelperCommon() { RequireCommon("HelperCommonRequire"); }
void GameCommonManager::InitPageCommon() { RequireCommon("PageCommonRequire"); }

void GameCommonManager::QuitGame() {
  SceneResourcesManager::LoadSceneAsync(kMainScene, LoadSceneMode::kSingle);
  if (const Ref<LuaManager> host = LuaManager::Instance()) host->QuitGame();
  if (const Ref<SceneObject> root = SceneObject::Find(kSubGameRoot)) root->Destroy();
}

void GameCommonManager::Describe(Class<GameCommonManager>& c) {
  DescribeSingleton(c)
      .Summary("What every game shares: GameCommonManager.Instance:QuitGame() goes back to the main app")
      .Method("InitGlobalCommon", &GameCommonManager::InitGlobalCommon)
      .Method("InitConfigCodeCommon", &GameCommonManager::InitConfigCodeCommon)
      .Method("InitHelperCommon", &GameCommonManager::InitHelperCommon)
      .Method("InitPageCommon", &GameCommonManager::InitPageCommon)
      .Method("QuitGame", &GameCommonManager::QuitGame);
}

KILN_CLASS(GameCommonManager);

}  // namespace plumwick
