/*
 * Offers scripts and host code a random index and a limiter for repeated clicks. The limiter keeps
 * one time per key in a shared service, so callers that use the same key hold each other back.
 */
#include "core/gameplay/play_helpers.h"

#include <map>

#include "kiln/reflect/class.h"
#include "kiln/system/random.h"
#include "kiln/system/service.h"
#include "kiln/system/time.h"

namespace plumwick {

namespace {

constexpr char kDefaultClickKey[] = "_default_";

struct Clicks {
  /// Real seconds of the last click that each key let through.
  std::map<std::string, double> s_canClickLastTimeMap;
};

}  // namespace

int ZNUtils::RandomInt(int count) { return kiln::Random::Int(0, count); }

bool ZNUtils::CanClick(const std::string& key, float seconds) {
  const double now = kiln::Time::Real();
  auto& lastTimes = kiln::Service<Clicks>().s_canClickLastTimeMap;
  const auto [last, isFirst] = lastTimes.try_emplace(key, now);
  if (isFirst) return true;
  // A refused click leaves the stored time alone, so steady tapping cannot prolong the wait. At
  // 0.5 seconds, a click at 10.0 passes, 10.3 is refused and 10.6 passes. A gap of exactly 0.5 is
  // refused.
  if (now - last->second <= seconds) return false;
  last->second = now;
  return true;
}

// All calls without a key share this one.
bool ZNUtils::CanClick(float seconds) { return CanClick(kDefaultClickKey, seconds); }

KILN_NAMESPACE(ZNUtils, [](kiln::Namespace& c) {
  c.Static("RandomInt", &ZNUtils::RandomInt)
      .Names({"count"})
      .Static<bool (*)(const std::string&, float)>("CanClick", &ZNUtils::CanClick)
      .Names({"key", "t"})
      .Defaults(ZNUtils::kClickInterval)
      .Static<bool (*)(float)>("CanClick", &ZNUtils::CanClick)
      .Names({"t"})
      .Defaults(ZNUtils::kClickInterval);
});

}  // namespace plumwick
