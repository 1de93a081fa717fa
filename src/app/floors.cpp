// Joins the floors where a lower one calls up: each slot that a floor leaves is filled here.
#include "app/floors.h"

#include "bridge/bridge.h"
#include "host/app/zn_application.h"
#include "host/debug/debug_switches.h"
#include "host/launch/game_launch.h"

namespace plumwick {

using namespace kiln;

void JoinFloors() {
  // The bridge's more-games replies go to the app object, while there is one.
  ZNUtils::Hooks().onMoreGameDialog.Add(Owner(), [](int event) {
    if (const Ref<ZNApplication> app = ZNApplication::AppInstance()) {
      app->OnMoreGameEvent(static_cast<ZNApplication::MoreGameEvent>(event));
    }
  });

  GetLaunchHooks().onStartedUp.Add(Owner(), [] { DebugSwitches::Install(); });
}

}  // namespace plumwick
