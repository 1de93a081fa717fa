// A reply from the Android side, as it arrives by name: tag, value and action.

#include "bridge/bridge.h"
#include "fuzz_app.h"
#include "fuzz_target.h"

FUZZ_TARGET(bridge) {
  fuzz::App app;
  plumwick::ZNUtils::Native_Callback(std::string(input));
  app.Step();
}
