/*
 * Checks that the clock takes its time from one of two configured servers, goes on counting from
 * there, and falls back to the device's time when it gets no usable answer. Each test writes the
 * server addresses into the settings first and then starts the clock through Instance. To start it
 * again with other settings, a test calls Restart in between.
 */
#include "core/net/server_clock.h"

#include "kiln/system/random.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
using test::HttpServer;

constexpr int32_t kServerNow = 1'700'000'000;

class ServerClockTest : public test::EngineTest {
 protected:
  void UseServers(const std::string& first, const std::string& second) {
    folder.Write("resources/SettingAsset.asset",
                 fmt::format(R"({{"type": "SettingAsset", "TimeServer1": "{}", "TimeServer2": "{}"}})", first, second));
  }

  /// Starts the clock, and waits until it has the server's time, which whole seconds may blur by one.
  void StartClock() {
    ServerClock::Instance();
    ASSERT_TRUE(StepUntil([&] { return std::abs(ServerClock::GetServerTimeNow() - kServerNow) <= 1; }));
  }

  HttpServer server;
};

TEST_F(ServerClockTest, TheServersTimeHoldsWhateverTheDeviceClockSays) {
  // The device is set a day ahead (86,400 seconds), far outside the one second StartClock allows,
  // so device time cannot pass for the server's.
  Calendar::Set(DateTime::FromSeconds(kServerNow + 86'400), 3600);
  // The blanks and the line break around the number must not upset the parsing.
  server.On("/tm", {.body = fmt::format(" {}\n", kServerNow)});
  UseServers(server.Url("/tm"), server.Url("/tm"));
  EXPECT_EQ(ServerClock::GetServerTimeNow(), static_cast<int32_t>(Calendar::UtcSeconds())) << "before any reply";
  StartClock();
  const int32_t replied = ServerClock::GetServerTimeNow();
  Advance(60);
  // Comparing with the first reading, not with kServerNow, keeps the possible one-second blur out
  // of the sum.
  EXPECT_EQ(ServerClock::GetServerTimeNow(), replied + 60);
  // kServerNow is 22:13:20 UTC on 14 November 2023, so a minute later the clock shows 22:14.
  EXPECT_EQ(Eval("local t = ServerClock.GetServerDateTimeNow() return t.year, t.month, t.day, t.hour, t.minute"),
            "2023,11,14,22,14");
}

TEST_F(ServerClockTest, AnUnreachableServerGivesWayToTheOther) {
  server.On("/tm", {.body = std::to_string(kServerNow)});
  for (const uint64_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    UseServers(HttpServer::DeadUrl("/tm"), server.Url("/tm"));
    Restart();
    // Seeding after the restart fixes the random draws made from here on. Several seeds are tried
    // so that the dead server can come up first or second.
    Random::Seed(seed);
    StartClock();
  }
}

TEST_F(ServerClockTest, WithoutAnAnswerTheDeviceTimeStands) {
  UseServers(HttpServer::DeadUrl("/a"), HttpServer::DeadUrl("/b"));
  ServerClock::Instance();
  // Two dead servers give one message between them, and the further steps show that it is not
  // repeated.
  ASSERT_TRUE(StepUntil([&] { return std::ranges::count(Logged(), "Failed To Get Server Time.") == 1; }));
  Step(5);
  EXPECT_EQ(std::ranges::count(Logged(), "Failed To Get Server Time."), 1);
  EXPECT_EQ(ServerClock::GetServerTimeNow(), static_cast<int32_t>(Calendar::UtcSeconds()));

  // An error page is an answer, though no time: it is logged, and the other server is not asked.
  server.On("/tm", {404, "<html>not found</html>"});
  UseServers(server.Url("/tm"), server.Url("/tm"));
  Restart();
  ServerClock::Instance();
  std::vector<std::string> errors;
  // TakeErrors empties the log, so the errors are kept from the very call that found them.
  ASSERT_TRUE(StepUntil([&] { return !(errors = TakeErrors()).empty(); }));
  Step(2);
  EXPECT_THAT(errors, ElementsAre(HasSubstr("not found")));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(ServerClock::GetServerTimeNow(), static_cast<int32_t>(Calendar::UtcSeconds()));
}

TEST_F(ServerClockTest, TheDateOfASecondCountIsUtc) {
  EXPECT_EQ(DateTime::FromSeconds(0), (DateTime{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(DateTime::FromSeconds(86'400), (DateTime{1970, 1, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace plumwick
