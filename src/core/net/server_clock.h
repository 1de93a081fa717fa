#pragma once

#include "core/component_singleton.h"
#include "kiln/system/calendar.h"

namespace plumwick {

/// "Now" as a time server tells it, whatever the device's clock says: asked once, when the clock is first used, and
/// then advanced by the real time that passes. Until a reply has come, and when none ever comes, the device's own UTC
/// time.
class ServerClock : public ComponentSingleton<ServerClock> {
 public:
  /// Unix seconds, UTC.
  static int32_t GetServerTimeNow();
  static kiln::DateTime GetServerDateTimeNow();

  /// Asks one endpoint, and after a network failure the other, once in the app's run.
  kiln::Routine GetRequest(std::string url);

  static void Describe(kiln::Class<ServerClock>& c);

 private:
  /// Kept for the whole run, across instances.
  struct State {
    std::string timeServer1;
    std::string timeServer2;
    bool firstTimeServerTry = true;
    int32_t serverTime = 0;
    int32_t startupTime = 0;
  };

  void Init() override;
};

}  // namespace plumwick
