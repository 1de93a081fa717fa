// Joins the floors where a lower one calls up: each slot that a floor leaves is filled here.
#include "app/floors.h"

#include "bridge/bridge.h"
#include "content/bundles/asset_bundle_manager.h"
#include "host/app/zn_application.h"
#include "host/catalogue/local_game_state_info.h"
#include "host/debug/debug_switches.h"
#include "host/games/game_manager.h"
#include "host/launch/game_launch.h"
#include "host/lua/lua_manager.h"
#include "platform/sound/zn_sound_2d.h"
#include "platform/tracking/bf_utils.h"
#include "promotion/manager/promote_manager.h"
#include "promotion/ui/promote_ui_manager.h"
#include "promotion/wire/promote_log.h"

namespace plumwick {

using namespace kiln;

void JoinFloors() {
  // The bridge's more-games replies go to the app object, while there is one.
  ZNUtils::Hooks().onMoreGameDialog.Add(Owner(), [](int event) {
    if (const Ref<ZNApplication> app = ZNApplication::AppInstance()) {
      app->OnMoreGameEvent(static_cast<ZNApplication::MoreGameEvent>(event));
    }
  });

  // Clearing the caches once a version also forgets the catalogue's pictures.
  GetBundleHooks().clearErrorCache = Action(&ClearErrorCache);

  // The app object carries the sound manager.
  GetAppObjectHooks().onCreated.Add(Owner(), [](SceneObject& app) { app.GetOrAddComponent<ZNSound2D>(); });

  // The play-time helper hears of every sub-game start, and runs its chunk in the sub-game's host.
  BFUtils::GetHooks().runInSubGameHost = [](const std::string& text) {
    if (const Ref<LuaManager> host = LuaManager::Instance()) host->SafeDoString(text, false);
  };

  // Whether the promotion has entries: asking creates the manager, as the channel's question always has.
  ZNUtils::Hooks().isMoreGameEnabled = [] {
    const Ref<PromoteManager> manager = PromoteManager::Instance();
    return manager && manager->isMoreGameEnabled();
  };

  // The start-up's last steps: the promotion's log goes on, and its UI follows the bridge's events.
  GetLaunchHooks().onStartedUp.Add(Owner(), [] {
    GameManager::Instance()->onStartGameCallback.Add(Owner(), [] { BFUtils::GetHooks().onSubGameStarted.Raise(); });
    PromoteLog::Enabled() = true;
    DebugSwitches::Install(&PromoteUIManager::InitCallback);
  });
}

}  // namespace plumwick
