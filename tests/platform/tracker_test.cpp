/*
 * Drives the event tracker from C++ calls and Lua scripts against a loopback server, and judges it
 * by the bodies that arrive, the lines it logs and what it leaves in Preferences. An event goes
 * from Track to a signed post, or into the stored offline queue when the network or the server
 * fails it, and a later frame or the next start sends it from there. Cases that set _BF_INSTALL
 * before Init suppress the first run's install and deviceinfo events, so their request counts hold
 * just the events they cause themselves.
 */
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bridge/device_facts.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/graphics_driver.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"
#include "platform/tracking/bf_broken_network_log.h"
#include "platform/tracking/brightfold_helper.h"
#include "tracker_fixture.h"

namespace plumwick {
namespace {

using namespace testing;
namespace Preferences = kiln::Preferences;

// The width of two keeps a leading zero, so byte 10 becomes "0a" and the sixteen bytes of a digest
// give 32 characters.
std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  size_t size = 0;
  EXPECT_TRUE(EVP_Q_digest(nullptr, "MD5", nullptr, bytes.data(), bytes.size(), digest, &size));
  std::string hex;
  for (size_t i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

// Takes the event's fields without their outer braces and adds them here. The uid and version are
// those SetUpDevice gives by default, so a test that changes either cannot use this.
std::string Envelope(std::string_view event) {
  return fmt::format(R"({{"app":"kids","client":"Android","uid":"3f2a9c00000A","ver":"1.4.4","confVersion":1440,)"
                     R"("fbid":null,"events":[{{{}}}]}})",
                     event);
}

// Rounds to the nearest second instead of cutting, so a clock at 99.6 gives 100.
int64_t NowSeconds() { return std::llround(kiln::Calendar::UtcSeconds()); }

class Tracker : public TrackerTest {};

// The order matters here: the calls before Init must leave nothing on the server, or the counts of
// 2 and 5 further down would be wrong.
TEST_F(Tracker, EventsArriveByteForByteAndSigned) {
  // Before Init, an event is dropped with a warning in the app's language that names the script and says who calls
  // Init.
  DesktopSide::Get().replies[1402] = "english";
  // The dropped event does not stop the script, and the tracker counts as enabled even before
  // Init.
  EXPECT_EQ(Eval("BrightfoldHelper.Track('levelStart', {1}) return BrightfoldHelper.IsBrightfoldEnabled()"), "true");
  EXPECT_THAT(Logged(), Contains(ContainsRegex(":1: BrightfoldHelper is not ready: the main app's scripts must call "
                                               "BrightfoldHelper.Init\\(appId, appKey\\)")));
  DesktopSide::Get().replies[1402] = "chinese";
  Eval("BrightfoldHelper.Track('levelStart', {1})");
  EXPECT_THAT(Logged(), Contains(HasSubstr("未正确初始化[BrightfoldHelper]")));
  DesktopSide::Get().replies[1402] = "english";

  Eval("BrightfoldHelper.Init('kids', 'secret')");
  // Waits for both first-run events, which may arrive in either order, before their bodies are
  // compared.
  ASSERT_THAT(Actions(2), UnorderedElementsAre("install", "deviceinfo")) << "the first run tells of the device";
  // Taken once and expected in the later events too, so the whole test has to stay within one
  // rounded second of the calendar.
  const std::string time = std::to_string(NowSeconds());
  EXPECT_EQ(
      BodyOf("install"),
      Envelope(fmt::format(R"("action":"install","level":0,"time":"{}","v1":"desktop","v2":"{}","v3":"0","v4":"{}")",
                           time, ZNUtils::GetDeviceOSFullname(), kiln::Device::TimeZoneName())));

  // In Lua the second parameter reads say "hi"\ok, with one backslash; JSON then escapes both
  // quotes and the backslash. The pluses of 'a+++b' arrive as typed, because an event posted
  // directly does not get the escaping that OfflineQueue::Add applies.
  Eval(R"lua(
    BrightfoldHelper.Level = 7
    BrightfoldHelper.Track('levelStart', {3, 'say "hi"\\ok', 2.5, 'a+++b'})
    BrightfoldHelper.Track('levelEnd', {})
    BrightfoldHelper.Track('mission', {1, 2, 3, 4, 5, 6, 7, 8, 9})
    BrightfoldHelper.TrackADS(2, 5, BrightfoldHelper.ADS_FAILED.Timeout))lua");
  // Two first-run events and levelStart, levelEnd and ads make five; mission, with its nine
  // parameters, is refused whole rather than cut to eight.
  ASSERT_EQ(Bodies(5).size(), 5) << "nine parameters are too many";
  EXPECT_THAT(Logged(), Contains(HasSubstr("BrightfoldHelper.Track takes no more than 8 parameters.")));
  EXPECT_EQ(
      BodyOf("levelStart"),
      Envelope(fmt::format(R"("action":"levelStart","level":7,"time":"{}","v1":"3","v2":"say \"hi\"\\ok","v3":"2.5",)"
                           R"("v4":"a+++b")",
                           time)));
  // An empty parameter list adds no v fields at all, not empty ones.
  EXPECT_EQ(BodyOf("levelEnd"), Envelope(fmt::format(R"("action":"levelEnd","level":7,"time":"{}")", time)));
  EXPECT_EQ(BodyOf("ads"), Envelope(fmt::format(R"("action":"ads","level":7,"time":"{}","v1":"2","v2":"5",)"
                                                R"("v3":"Timeout","v4":"ReachableViaLocalAreaNetwork")",
                                                time)));
  // The sign is the MD5 of the exact body bytes followed by the app key, so a change in spacing or
  // field order after signing would show up here.
  for (const auto& request : server.Requests("/track.do")) {
    EXPECT_EQ(request.Header("content-type"), "application/json");
    EXPECT_EQ(request.Header("sign"), Md5Hex(request.body + kAppKey)) << request.body;
  }
}

TEST_F(Tracker, TheConfVersionIsTheVersionsDigitsPaddedWithTheGroupsDigit) {
  // The digits are joined without their dots and filled up to four: "1.4" gives 14 and then 1400,
  // while 10.2.13 already has five and stays 10213. The result is a number, so "0.9" goes from
  // 0900 to 900, and a version without digits gives 0.
  const std::pair<const char*, const char*> cases[] = {
      {"1.4.4", "1440"}, {"1.4", "1400"}, {"10.2.13", "10213"}, {"2", "2000"}, {"1.4.4-beta", "1440"},
      {"0.9", "900"},    {"", "0"},       {"v", "0"},
  };
  // Each case starts a new run, so no version number or group from the case before is carried
  // over.
  for (const auto& [version, expected] : cases) {
    Restart();
    SetUpDevice(version);
    // A fresh install of this version, which is not an old user's.
    Preferences::SetInt(version, 1);
    EXPECT_EQ(BrightfoldHelper::getConfVersion(), expected) << version;
  }
  Restart();
  SetUpDevice("1.4.4");
  // Removes the mark stored under the version's own name. Without it the user falls in the group
  // with digit 2, so 144 is padded to 1442 rather than 1440.
  Preferences::DeleteAll();
  EXPECT_EQ(BrightfoldHelper::getConfVersion(), "1442") << "an update is an old user";
}

TEST_F(Tracker, WithoutATrackingServerNothingIsSentOrKept) {
  // Emptied before Init, over the address that SetUpDevice filled in.
  Settings().TrackingServer = "";
  BrightfoldHelper::Init("kids", kAppKey);
  BrightfoldHelper::Track("levelStart", {1});
  Step(10);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(BFBrokenNetworkLog::Queue().IsEmpty());
}

TEST_F(Tracker, DatesConvertToUnixSecondsAndBack) {
  // The fraction of 100.7 is dropped. Second 86399 is the last of the first day, so it reads hour
  // 23 and shares a date with second 0, while 86400 begins the next day.
  EXPECT_EQ(Eval(R"lua(
    local from = BrightfoldHelper.ConvertFromUnixTimestamp
    return BrightfoldHelper.ConvertToUnixTimestamp(from(100.7)), from(86399).hour,
      BrightfoldHelper.CheckDateChange(from(0), from(86399)), BrightfoldHelper.CheckDateChange(from(0), from(86400)))lua"),
            "100,23,false,true");
}

TEST_F(Tracker, DeviceTextureFormatsAreWrittenAsRuns) {
  // A run is its first code in hexadecimal, a dash and the number of codes in it: 3 and 4 give
  // "3-2", and 10 to 12 give "A-3". A code that stands alone has no dash, and runs are joined by a
  // bar.
  const std::pair<std::vector<int>, const char*> cases[] = {
      {{1, 2, 3, 5}, "1-3|5"}, {{3, 4}, "3-2"}, {{10, 11, 12}, "A-3"}, {{1, 2, 3, 4}, "1-4"}, {{63}, "3F"}, {{}, ""}};
  for (const auto& [codes, runs] : cases) EXPECT_EQ(BrightfoldHelper::TextureFormatRuns(codes), runs);
}

TEST_F(Tracker, TheDeviceInfoWaitsForADrawingAndTellsTheDriversOwnFacts) {
  // No camera exists yet, so five frames pass without a drawing and deviceinfo must still be held
  // back.
  BrightfoldHelper::Init("kids", kAppKey);
  Step(5);
  ASSERT_THAT(Actions(1), ElementsAre("install")) << "the driver is not asked before something is drawn";
  // The camera makes the next frame draw, after which the driver can be asked.
  kiln::SceneObject::Create("Camera")->AddComponent<kiln::Camera>();
  Step();
  const std::string body = BodyOf("deviceinfo");
  const kiln::GraphicsDriverFacts* driver = kiln::GraphicsDriver::Facts();
  ASSERT_TRUE(driver);
  ASSERT_FALSE(driver->renderer.empty());
  EXPECT_THAT(body, HasSubstr(fmt::format(R"("v4":"{}","v5":"{}","v6":"OpenGLES3")", driver->renderer,
                                          driver->memoryMegabytes)));
  EXPECT_THAT(body, HasSubstr(fmt::format(R"("v8":"{}|)", driver->maxTextureSize)));
  EXPECT_GE(driver->maxTextureSize, 2048) << "what OpenGL ES 3 promises";
  // OpenGL ES 3 lists ETC2 and EAC among its compressed formats: codes 41 to 47 of the event, in one run.
  EXPECT_TRUE(driver->HasCompressedFormat(0x9274));
  EXPECT_THAT(body, HasSubstr("|29-")) << "a run from EAC_R, 41, on";
  EXPECT_THAT(body, HasSubstr(R"("v7":"1-5|7|)")) << "the core's own formats";
}

TEST_F(Tracker, AnEventInFlightWhenTheRunEndsIsKeptForTheNextStart) {
  Preferences::SetInt("_BF_INSTALL", 1);
  // The held reply lets the request reach the server but leaves it unanswered until Release, which
  // keeps the event in flight while the run ends.
  server.On("/track.do", {.isHeld = true});
  BrightfoldHelper::Init("kids", kAppKey);
  BrightfoldHelper::Track("levelEnd", {7});
  ASSERT_TRUE(StepUntil([&] { return server.Requests("/track.do").size() == 1; }));
  RestartDevice();
  server.Release();
  // Read straight from Preferences, before the new run's Init could send the entry.
  const auto kept = OfflineQueue::Split(Preferences::GetString(BFBrokenNetworkLog::BFKeyName));
  ASSERT_THAT(kept, SizeIs(1));
  EXPECT_THAT(kept[0], HasSubstr(R"("action":"levelEnd")"));

  server.On("/track.do", {.body = "ok"});
  BrightfoldHelper::Init("kids", kAppKey);
  EXPECT_THAT(BodyOf("levelEnd"), HasSubstr(R"("v1":"7")")) << "sent by the next start";
}

TEST_F(Tracker, OfflineEventsSurviveAKillAndArriveOnceAfterTheNextStart) {
  // The child plays the run that is killed. A failed expectation there would not reach the parent,
  // so its exit code is the one verdict that comes back.
  const pid_t child = fork();
  if (child == 0) {
    RestartDevice();
    kiln::Device::SetReachability(kiln::Reachability::kNotReachable);
    BrightfoldHelper::Init("kids", kAppKey);
    for (const char* name : {"one", "two", "three"}) BrightfoldHelper::Track(name, {name});
    // "deviceinfo" waits for a drawing that never comes here.
    Step(BrightfoldHelper::kFramesToWaitForTheDriver);
    // Gives the queue time to store itself; HasChanged must then be false.
    Advance(1.5);
    // _exit runs no destructors and no exit handlers, so what was stored before this line is all
    // that the next run can find.
    _exit(BFBrokenNetworkLog::Queue().Size() == 5 && !BFBrokenNetworkLog::Queue().HasChanged() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the killed run did not keep its events";
  EXPECT_TRUE(server.Requests().empty());

  // The parent's new run reads what the child stored.
  RestartDevice();
  BrightfoldHelper::Init("kids", kAppKey);
  EXPECT_THAT(Actions(5), UnorderedElementsAre("install", "deviceinfo", "one", "two", "three"));
  // Thirty more frames give a second copy the chance to arrive before the count is taken.
  Step(30);
  EXPECT_EQ(server.Requests().size(), 5) << "each arrives once";
  EXPECT_EQ(Preferences::GetString(BFBrokenNetworkLog::BFKeyName), "");
}

TEST_F(Tracker, BackOnlineTheQueueSendsFiveAFrame) {
  Preferences::SetInt("_BF_INSTALL", 1);
  kiln::Device::SetReachability(kiln::Reachability::kNotReachable);
  BrightfoldHelper::Init("kids", kAppKey);
  for (int i = 0; i < 12; ++i) BrightfoldHelper::Track("levelStart", {i});
  // Just over a second, enough for the queue to be stored while still offline.
  Advance(1.1);
  EXPECT_EQ(OfflineQueue::Split(Preferences::GetString(BFBrokenNetworkLog::BFKeyName)).size(), 12);

  kiln::Device::SetReachability(kiln::Reachability::kViaCarrierData);
  // Twelve entries shrink by five a frame: 7, then 2, then 0. The stored text is checked, so a
  // kill between two frames would not send the earlier ones again.
  for (const size_t left : {7, 2, 0}) {
    Step();
    EXPECT_EQ(OfflineQueue::Split(Preferences::GetString(BFBrokenNetworkLog::BFKeyName)).size(), left);
  }
  for (int i = 0; i < 12; ++i) {
    const std::vector<std::string> bodies = Bodies(12);
    EXPECT_EQ(std::ranges::count_if(bodies,
                                    [&](const std::string& body) {
                                      // The closing quote is part of the search, so 1 does not
                                      // also match 10 or 11.
                                      return body.find(fmt::format(R"("v1":"{}")", i)) != std::string::npos;
                                    }),
              1);
  }
}

TEST_F(Tracker, ARefusedEventIsTriedThreeMoreTimesThenWaitsInTheQueueButABadOneIsDropped) {
  // Fixed frames outrun the wall's clock: a pause is counted from when the tracker has heard the answer.
  const auto answered = [&](size_t count) {
    // Counts the answers logged since the start of the test, failures and successes alike, so the
    // expected count grows from 1 to 6 and is never reset.
    return StepUntil([&] {
      return std::ranges::count_if(Logged(), [](const std::string& line) {
               return line.starts_with("BF error is :") || line == "BF request successed";
             }) >= static_cast<ptrdiff_t>(count);
    });
  };
  Preferences::SetInt("_BF_INSTALL", 1);
  server.On("/track.do", {.status = 503});
  BrightfoldHelper::Init("kids", kAppKey);
  BrightfoldHelper::Track("levelStart", {1});
  size_t tries = 1;
  ASSERT_TRUE(answered(tries));
  // Each pause is checked from both sides: nothing new 0.1 seconds before its end, and one more
  // request 0.1 seconds after it.
  for (const double pause : {1.0, 2.0, 4.0}) {
    Advance(pause - 0.1);
    EXPECT_EQ(server.Requests().size(), tries) << "too soon within the pause of " << pause;
    Advance(0.2);
    ASSERT_TRUE(answered(++tries));
  }
  // After the first try and three more, the event moves to the queue.
  EXPECT_EQ(BFBrokenNetworkLog::Queue().Size(), 1);
  Advance(BFBrokenNetworkLog::kPauseAfterFailure - 1);
  EXPECT_EQ(server.Requests().size(), 4) << "the queue holds back after a refusal";

  server.On("/track.do", {.status = 200});
  // Together with the advance above, this passes the end of the queue's pause by 0.1 seconds.
  Advance(1.1);
  ASSERT_TRUE(answered(5));
  EXPECT_EQ(Bodies(5)[4], Bodies(5)[0]) << "the same body once more";
  EXPECT_TRUE(BFBrokenNetworkLog::Queue().IsEmpty());

  server.On("/track.do", {.status = 400});
  BrightfoldHelper::Track("levelEnd", {1});
  ASSERT_TRUE(answered(6));
  // Longer than the three pauses together, 1 + 2 + 4 = 7 seconds, so a retry would have shown.
  Advance(10);
  EXPECT_EQ(server.Requests().size(), 6);
  EXPECT_TRUE(BFBrokenNetworkLog::Queue().IsEmpty()) << "a bad request is dropped";
}

TEST_F(Tracker, AResumeWithinAMinuteKeepsTheSession) {
  Preferences::SetInt("_BF_INSTALL", 1);
  BrightfoldHelper::Init("kids", kAppKey);
  Eval("BrightfoldHelper.TriggerAppStartEvent()");
  EXPECT_EQ(Preferences::GetInt("SessionIndex"), 1);
  ASSERT_THAT(Bodies(1)[0], HasSubstr(R"("action":"login","level":0)"));
  EXPECT_THAT(Bodies(1)[0], HasSubstr(R"("v6":"1","v7":"1")")) << "the login of the start, on Wi-Fi";

  // Moves the calendar while the app is paused and steps no frames, so a pause of an hour costs no
  // time. Returns the session number after the resume.
  const auto pauseFor = [&](double seconds) {
    kiln::Application::SetPaused(true);
    const kiln::DateTime back = kiln::Calendar::LocalNow().AddSeconds(static_cast<int64_t>(seconds));
    kiln::Calendar::Set(back);
    kiln::Application::SetPaused(false);
    return Preferences::GetInt("SessionIndex");
  };
  // These two seconds become the v1 of the session record that the pause sends.
  Advance(2);
  EXPECT_EQ(pauseFor(30), 1);
  EXPECT_THAT(Actions(4), UnorderedElementsAre("login", "background", "sessionRecord", "login"));
  EXPECT_THAT(BodyOf("sessionRecord"), HasSubstr(R"("v1":"2","v2":"1")"));
  EXPECT_THAT(Bodies(4), Contains(AllOf(HasSubstr(R"("action":"login")"), HasSubstr(R"("v6":"0")"))));

  EXPECT_EQ(pauseFor(61), 2);
  EXPECT_THAT(Actions(6), UnorderedElementsAre("login", "background", "sessionRecord", "login", "background", "login"))
      << "a pause within the first second of a session sends no session record";
  EXPECT_EQ(pauseFor(-3600), 3) << "a clock set back counts as a new session";
}

TEST_F(Tracker, TheTrackersOwnStepsWorkFromScripts) {
  Preferences::SetInt("_BF_INSTALL", 1);
  BrightfoldHelper::Init("kids", kAppKey);
  Advance(3);
  // The session record goes first, so it carries session 0, and its length of 3 comes from the
  // advance above.
  Eval(R"lua(
    local tracker = BrightfoldHelper.Instance
    tracker:TrackSessionRecord2()
    tracker:TrackDeviceInfo()
    tracker:UpdateSessionIndex()
    tracker:OnApplicationPause(false))lua");
  EXPECT_THAT(Actions(3), UnorderedElementsAre("sessionRecord", "deviceinfo", "login"));
  EXPECT_THAT(BodyOf("sessionRecord"), HasSubstr(R"("v1":"3","v2":"0"})"));
  EXPECT_THAT(BodyOf("deviceinfo"), HasSubstr(R"("v4":"","v5":"0","v6":"Null","v7":"","v8":"0|0|)"))
      << "a run that draws nothing has no driver to ask";
  EXPECT_EQ(Preferences::GetInt("SessionIndex"), 1) << "the session began before the last pause, and so is a new one";
}

TEST_F(Tracker, MidnightClosesTheDaysSessionOnceWhateverTheTicksMiss) {
  Preferences::SetInt("_BF_INSTALL", 1);
  kiln::Calendar::Set({2026, 3, 4, 23, 59, 57});
  BrightfoldHelper::Init("kids", kAppKey);
  Advance(1.02);
  // The clock leaps over both times between two ticks.
  kiln::Calendar::Set({2026, 3, 5, 0, 0, 3});
  Advance(5);
  EXPECT_THAT(Actions(3), UnorderedElementsAre("background", "sessionRecord", "login"));
  // Six more hours of the new day must bring no second closing.
  Advance(86'400.0 / 4);
  EXPECT_EQ(server.Requests().size(), 3);
  EXPECT_EQ(Preferences::GetInt("SessionIndex"), 1);
}

TEST(OfflineQueue, KeepsItsEntriesInOrderAndWhole) {
  // Empty pieces between separators vanish, and the last entry counts with or without a separator
  // after it.
  const std::pair<std::string, std::deque<std::string>> stored[] = {
      {"", {}}, {"+++", {}}, {"+++++++++", {}}, {"a+++b+++", {"a", "b"}}, {"a+++b", {"a", "b"}}};
  for (const auto& [text, entries] : stored) EXPECT_EQ(OfflineQueue::Split(text), entries) << text;

  const ::test::TempFolder folder;
  // Preferences need a running engine, and the folder is declared first so that it outlives the
  // engine that stores into it.
  kiln::EngineOptions options{.persistentData = folder.Root()};
  kiln::Engine engine(options);
  Preferences::SetString("queue", R"({"a":1}+++{"b":2}+++)");
  OfflineQueue queue("queue", 3);
  queue.Add(R"({"c":"x+++y+z"})");
  queue.Save();
  EXPECT_THAT(OfflineQueue("queue", 3).Entries(),
              ElementsAre(R"({"a":1})", R"({"b":2})", R"({"c":"x\u002b\u002b\u002by\u002bz"})"))
      << "the stored entries are read before anything is saved";
  // The queue holds three, so a fourth entry pushes out the oldest, {"a":1}.
  queue.Add(R"({"d":4})");
  EXPECT_THAT(queue.Entries(), ElementsAre(R"({"b":2})", R"({"c":"x\u002b\u002b\u002by\u002bz"})", R"({"d":4})"));
}

}  // namespace
}  // namespace plumwick
