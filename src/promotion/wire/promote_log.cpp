#include "promotion/wire/promote_log.h"

#include "kiln/system/service.h"

namespace plumwick::PromoteLog {
namespace {

struct State {
  bool isEnabled = false;
};

}  // namespace

bool& Enabled() { return kiln::Service<State>().isEnabled; }

void Error(const std::exception& failure) {
  if (Enabled()) kiln::LogError("{}", failure.what());
}

}  // namespace plumwick::PromoteLog
