#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Brings the app up over a few frames: puts loading on the installed packs, waits for the main app's pack, completes
/// the hot fixes that the last run staged, instantiates the main app's launch template and applies the log switch.
class GameLaunch : public kiln::Component {
 public:
  static constexpr char kLaunchTemplate[] = "Prefabs/GameLaunch.prefab";

  static void Describe(kiln::Class<GameLaunch>& c);

 private:
  void OnFirstFrame() override { StartRoutine(StartUp()); }
  static kiln::Routine StartUp();
};

/// Raised at the end of the start-up, for the floors above: the promotion's log, the hidden switches and the
/// promotion's answers to the bridge's events.
struct LaunchHooks {
  kiln::Event<> onStartedUp;
};

LaunchHooks& GetLaunchHooks();

}  // namespace plumwick
