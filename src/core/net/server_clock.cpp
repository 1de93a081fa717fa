/*
 * Keeps a server's time and the moment it arrived in one shared State. Init asks one of two
 * servers, GetRequest stores the answer or turns to the other server, and GetServerTimeNow adds
 * the seconds passed since.
 */
#include "core/net/server_clock.h"

#include "core/settings/setting_reader.h"
#include "core/text/numbers.h"
#include "kiln/net/web_request.h"
#include "kiln/system/random.h"

namespace plumwick {

using namespace kiln;

void ServerClock::Init() {
  State& state = Service<State>();
  state.timeServer1 = Settings().TimeServer1;
  state.timeServer2 = Settings().TimeServer2;
  // An odd draw such as 7 asks timeServer2 first, an even one timeServer1.
  const bool isOdd = Random::Int(0, 10) % 2 == 1;
  StartRoutine(GetRequest(isOdd ? state.timeServer2 : state.timeServer1));
}

Routine ServerClock::GetRequest(std::string url) {
  State& state = Service<State>();
  // An address that the settings leave empty is asked nothing, and fails as an unreachable one.
  const std::shared_ptr<WebRequest> request = url.empty() ? nullptr : WebRequest::Get(url);
  co_await request;
  if (!request || request->IsNetworkError()) {
    // The first failure clears the flag and goes on to the other server; the second finds it
    // cleared and stops.
    if (!std::exchange(state.firstTimeServerTry, false)) co_return LogWarning("Failed To Get Server Time.");
    const std::string& other = url == state.timeServer1 ? state.timeServer2 : state.timeServer1;
    StartRoutine(GetRequest(other));
    co_return;
  }
  const std::optional<int32_t> seconds = TryParse<int32_t>(request->Text());
  if (!seconds) throw Error("the time server {} answered \"{}\", which is no time", url, request->Text());
  state.serverTime = *seconds;
  // At least 1, since GetServerTimeNow takes 0 as no answer yet: a reply after 0.4 s is stored as
  // 1.
  state.startupTime = std::max(1, static_cast<int32_t>(Time::Real()));
}

int32_t ServerClock::GetServerTimeNow() {
  const State& state = Service<State>();
  if (state.serverTime != 0 && state.startupTime != 0) {
    // A server time of 1000 that came at second 20, read at 50.7, gives 30 + 1000 = 1030.
    return static_cast<int32_t>(static_cast<float>(Time::Real()) - state.startupTime) + state.serverTime;
  }
  return static_cast<int32_t>(Calendar::UtcSeconds());
}

DateTime ServerClock::GetServerDateTimeNow() { return DateTime::FromSeconds(GetServerTimeNow()); }

void ServerClock::Describe(Class<ServerClock>& c) {
  DescribeSingleton(c).Static("GetServerDateTimeNow", &ServerClock::GetServerDateTimeNow);
}

KILN_CLASS(ServerClock);

}  // namespace plumwick
