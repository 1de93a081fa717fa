#include "host/launch/game_launch.h"

#include "content/bundles/asset_bundle_manager.h"
#include "content/hotfix/background_res_manager.h"
#include "content/loading/resources_manager.h"
#include "content/loading/scene_resources_manager.h"
#include "core/settings/setting_reader.h"
#include "host/lua/lua_manager_main.h"
#include "kiln/system/application.h"

namespace plumwick {

using namespace kiln;

namespace {

bool IsMainPackSettled() {
  const Ref<AssetBundleManager> manager = AssetBundleManager::Instance();
  return !manager || manager->WaitForLaunch();
}

/// The exit code of a start whose main app cannot run.
constexpr int kMainAppCannotRun = 1;

void StopForGood(const std::string& why) {
  LogError("the main app cannot run: {}", why);
  Application::Quit(kMainAppCannotRun);
}

void RunInMainHost(const std::string& luaCmd, const std::string& url) {
  if (const Ref<LuaManagerMain> host = LuaManagerMain::Instance()) host->RunHotfixCommand(luaCmd, url);
}

}  // namespace

LaunchHooks& GetLaunchHooks() { return Service<LaunchHooks>(); }

Routine GameLaunch::StartUp() {
  Settings().IsNeedHotFix = true;
  // Outside an editor the packs are the only place to load from.
  SceneResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();
  ResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();

  const Wait mainPackSettled = Until(&IsMainPackSettled);
  co_await mainPackSettled;
  // A main app whose pack is not whole, and that the shipped pack could not mend, has nothing to show a child.
  if (const Ref<AssetBundleManager> manager = AssetBundleManager::Instance(); manager && manager->IsFailed()) {
    StopForGood(manager->ErrorText());
    co_return;
  }

  BackgroundResManager::SetLuaExecutor(&RunInMainHost);
  try {
    co_await BackgroundResManager::CheckTaskFinished();
  } catch (const std::exception& failure) {
    // The list could not be saved; the tasks are tried again at the next start.
    LogException(failure);
  }

  if (const Ref<SceneObject> launch = ResourcesManager::Load<SceneObject>(
          ResourcesManager::Get().MAINGAME_RESOURCES_DIRECTORY + kLaunchTemplate, true)) {
    Instantiate(*launch);
  } else {
    StopForGood(fmt::format("it has no launch template {}", kLaunchTemplate));
    co_return;
  }

  const bool isLogEnabled = Settings().IsLogEnabled;
  LogError("{}", isLogEnabled ? "SettingAsset中日志已开启，上线包请关闭！！"
                              : "SettingAsset中日志已关闭，需要调试请打开！！");
  Log::SetEnabled(isLogEnabled);
  GetLaunchHooks().onStartedUp.Raise();
}

void GameLaunch::Describe(Class<GameLaunch>& c) {
  c.Summary("The app's start: it readies the packs and makes the main app's launch template Prefabs/GameLaunch.prefab");
}

KILN_CLASS(GameLaunch);

}  // namespace plumwick
