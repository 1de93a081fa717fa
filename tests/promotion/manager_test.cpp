/*
 * Runs the promotion manager's loop against a loopback server and checks what it asks for, caches,
 * queues and stores. A pass sends waiting reports and an entry request, if one is still due,
 * before its interstitial request, so the tests use the number of interstitial requests as their
 * clock: once the next one has arrived, the pass before it is over. The server keeps its list of
 * requests across RestartDevice, so cases that restart count from where the list stood. Reports
 * and the icon cache live in Preferences, which is how they pass from one run to the next.
 */
#include "kiln/system/application.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "kiln/system/time.h"
#include "promotion/manager/report_queue.h"
#include "promotion_fixture.h"

namespace plumwick {
namespace {

using namespace testing;
namespace Preferences = kiln::Preferences;

class Manager : public PromotionTest {
 protected:
  // The numbered fields put the high icon first and the low one second; both lie under /icons/,
  // where one wildcard route can serve them.
  std::string EntryAnswer() const {
    return fmt::format(
        R"({{"act":1,"msg":"","data":{{"appInfo":[{{"markType":"ad","roundAngle":20,)"
        R"("highIconUrl":"{0}","lowIconUrl":"{1}","appLaunchUrl":"market://jelly","appName":"Jelly"}}]}}}})",
        server.Url("/icons/high.png"), server.Url("/icons/low.png"));
  }

  // Numbers the apps from app0 up, so the bodies show both the order of sending and which reports
  // were dropped.
  void ReportSome(int count) {
    for (int i = 0; i < count; ++i) {
      PromoteManager::Instance()->ReportAd(fmt::format("app{}", i), "show", "", "inner", "inter", "inner", "", "", "",
                                           "");
    }
  }
};

TEST_F(Manager, EntriesAreAskedForOnceAndTheirIconsAreCachedAcrossARestart) {
  server.On(kEntryPath, {.body = EntryAnswer()});
  server.On("/icons/*", {.body = Png(128, 128, kiln::Color(1, 0, 0, 1)), .headers = {{"Content-Type", "image/png"}}});
  // Gathers each callback in a global Lua table, so that a second call would show as a length of
  // 2.
  Eval(
      "answers = {} PromoteManager.Instance.OnMoreGameEntryDataFinished = function(on) answers[#answers + 1] = on end");
  ASSERT_TRUE(StepUntil([] { return PromoteManager::Instance()->isMoreGameEnabled(); }));
  EXPECT_EQ(Eval("return #answers, answers[1], ZNChannelUtils.IsAllowMoreGame()"), "1,true,false")
      << "the channel asks through the app, which this floor does not join";
  const auto entry = server.Requests(kEntryPath).front();
  EXPECT_EQ(entry.body, R"({"channel":"GOOGLE_PLAY","appId":"com.plumwick.kids","language":"EN"})");
  EXPECT_EQ(entry.Header("sign"), "") << "the promotion server's requests go unsigned";

  const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
  // Entries can be ready before their icons, so both downloads are awaited on their own.
  ASSERT_TRUE(StepUntil([&] { return manager->ImageCache().Entries().size() == 2; }, 0.1));
  // Passes are ten seconds apart, so 25 seconds cover at least two more chances to ask again.
  Advance(25);
  EXPECT_EQ(server.Requests(kEntryPath).size(), 1) << "answered once, never asked again";
  const std::shared_ptr<kiln::Texture> icon = manager->GetTexture(server.Url("/icons/low.png"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Size(), kiln::Vector2(128, 128));
  EXPECT_FALSE(icon->name.empty());

  RestartDevice();
  // A cache entry is stored as the address, a bar, the file's path and a line end.
  EXPECT_THAT(Preferences::GetString(PromoteManager::CACHE_KEY),
              HasSubstr(server.Url("/icons/low.png") + "|" + PromoteImageCache::Folder() + "/low.png\n"));
  // The new run has made no request for this icon; the texture comes from the path that was
  // stored.
  EXPECT_TRUE(PromoteManager::Instance()->GetTexture(server.Url("/icons/high.png"))) << "read from the file";
}

TEST_F(Manager, AnEntryAnswerThatSaysNothingIsAskedForAgainNextPass) {
  struct Case {
    test::HttpServer::Reply reply;
    bool isAskedAgain;
    int errors;
  };
  // An act of 0, a missing act and an empty list all settle the question. An act of 2, a body that
  // is empty or cannot be read, a server error and a request without an answer leave it open, so
  // the next pass asks again.
  const Case cases[] = {
      {{.body = R"({"act":0})"}, false, 0},
      {{.body = R"({"msg":"no act at all"})"}, false, 0},
      {{.body = R"({"act":1,"data":{"appInfo":[]}})"}, false, 0},
      {{.body = R"({"act":2})"}, true, 0},
      {{.body = R"({"act":1,"data":{"appInfo":[{"roundAngle":"twenty"}]}})"}, true, 1},
      {{.body = "{"}, true, 1},
      {{.status = 500, .body = "down"}, true, 1},
      {{.body = ""}, true, 0},
      {{.isHeld = true}, true, 1},
  };
  for (const Case& each : cases) {
    RestartDevice();
    // The case's reply serves the first request only; later ones get act 2, which logs no error
    // and so leaves the error count to the case.
    server.Once(kEntryPath, each.reply);
    server.On(kEntryPath, {.body = R"({"act":2})"});
    // Taken before the manager starts, because requests from the earlier cases are still in the
    // list.
    const size_t before = server.Requests(kEntryPath).size();
    const size_t passes = server.Requests(kInterstitialPath).size();
    PromoteManager::Instance();
    // The second pass's entry request, if any, comes before its interstitial request.
    ASSERT_TRUE(AwaitRequests(kInterstitialPath, passes + 2)) << each.reply.body;
    // Lets go of the reply held in the last case, so the server is not left with an open request
    // when the next run begins.
    server.Release();
    EXPECT_EQ(server.Requests(kEntryPath).size() - before, each.isAskedAgain ? 2 : 1) << each.reply.body;
    EXPECT_FALSE(PromoteManager::Instance()->isMoreGameEnabled()) << each.reply.body;
    EXPECT_EQ(TakeErrors().size(), each.errors) << each.reply.body;
  }
}

TEST_F(Manager, AReportLeavesTheQueueOnlyOnceTheServerHasTakenItAndSurvivesARestart) {
  // A 503 means the report may be taken later, so it stays at the head of the queue and blocks
  // those behind it until the next pass.
  server.On(kReportPath, {.status = 503, .body = "busy"});
  ReportSome(3);
  ASSERT_TRUE(AwaitRequests(kReportPath, 1));
  ASSERT_TRUE(AwaitRequests(kInterstitialPath, 2)) << "the next pass";
  EXPECT_EQ(server.Requests(kReportPath).size(), 1) << "a pass stops at the first report the server did not take";
  EXPECT_EQ(PromoteReportQueue::Queue().Size(), 3);
  TakeErrors();

  RestartDevice();
  server.On(kReportPath, {.body = "{}"});
  // The single 400 falls to app0, the oldest report, and the two after it are accepted.
  server.Once(kReportPath, {.status = 400, .body = "bad"});
  PromoteManager::Instance();
  // One refused try from the first run and three from this one make four.
  ASSERT_TRUE(AwaitRequests(kReportPath, 4));
  EXPECT_TRUE(StepUntil([] { return PromoteReportQueue::Queue().IsEmpty(); }, 0.1)) << "a 4xx is a refusal for good";
  TakeErrors();
  EXPECT_TRUE(
      StepUntil([] { return Preferences::GetString(PromoteReportQueue::MORE_GAME_REPORT_EVENT).empty(); }, 0.1));
  // Index 0 is the try that got the 503, so app0 appears again at index 1 and the order is kept
  // across the restart.
  const auto bodies = server.Requests(kReportPath);
  EXPECT_THAT(bodies[1].body, HasSubstr(R"("promoteAppId":"app0")"));
  EXPECT_THAT(bodies[2].body, HasSubstr(R"("promoteAppId":"app1")"));
  EXPECT_THAT(bodies[3].body, HasSubstr(R"("promoteAppId":"app2")"));
}

TEST_F(Manager, ReportsGoFiveAPassAndAnEventWithSeparatorsComesBackWhole) {
  ReportSome(12);
  // The thirteenth report has the queue's own separator in its app id, which would split it in two
  // if it were stored as it is.
  PromoteManager::Instance()->ReportAd("a+++b", "click", "", "inner", "inter", "inner", "", "", "", "");
  Preferences::Save();
  // Thirteen reports go as 5, 5 and 3. The second interstitial request proves the first pass over,
  // so the total of 5 is checked at pass 2, 10 at pass 3 and 13 at pass 4.
  for (const auto& [total, pass] : {std::pair<size_t, size_t>{5, 2}, {10, 3}, {13, 4}}) {
    ASSERT_TRUE(AwaitRequests(kReportPath, total));
    ASSERT_TRUE(AwaitRequests(kInterstitialPath, pass)) << "the next pass";
    EXPECT_EQ(server.Requests(kReportPath).size(), total) << "five a pass, ten seconds apart";
  }
  const std::string last = server.Requests(kReportPath).back().body;
  EXPECT_THAT(last, HasSubstr(R"("promoteAppId":"a\u002b\u002b\u002bb")")) << "the same value, kept whole";
}

TEST_F(Manager, ReportsMadeBeforeATrackingServerIsSetWaitBoundedAndGoOnceOneIs) {
  // Cleared before the first report, so the loop has nowhere to send and must leave the queue
  // alone.
  Settings().PromotionTrackingServer.clear();
  for (int i = 0; i < 3; ++i) {
    PromoteManager::Instance()->ReportAd("early", "show", "", "inner", "inter", "inner", "", "", "", "");
  }
  ASSERT_TRUE(AwaitRequests(kInterstitialPath, 2)) << "two passes of the loop";
  EXPECT_EQ(PromoteReportQueue::Queue().Size(), 3) << "kept, not dropped";
  EXPECT_EQ(OfflineQueue::Split(Preferences::GetString(PromoteReportQueue::MORE_GAME_REPORT_EVENT)).size(), 3)
      << "and stored";
  // Fills the queue to its limit with new reports, which pushes out the three early ones and
  // leaves app0 at the front.
  ReportSome(static_cast<int>(PromoteManager::SaveMaxNum));
  EXPECT_EQ(PromoteReportQueue::Queue().Size(), PromoteManager::SaveMaxNum) << "the oldest go first";
  EXPECT_THAT(PromoteReportQueue::Queue().Entries().front(), HasSubstr(R"("promoteAppId":"app0")"));

  Settings().PromotionTrackingServer = server.Url();
  ASSERT_TRUE(AwaitRequests(kReportPath, 5));
  EXPECT_THAT(server.Requests(kReportPath).front().body, HasSubstr(R"("promoteAppId":"app0")"));
  // One pass takes its five and the rest stay queued.
  EXPECT_TRUE(StepUntil([] { return PromoteReportQueue::Queue().Size() == PromoteManager::SaveMaxNum - 5; }, 0.1));
}

TEST_F(Manager, APausedAppStoresItsReportsAndTheNextRunSendsThem) {
  // Without a network the reports cannot leave, so what is found after the pause is there because
  // it was stored.
  kiln::Device::SetReachability(kiln::Reachability::kNotReachable);
  ReportSome(3);
  // Pausing is what stores the queue here; the test makes no call to Preferences::Save.
  kiln::Application::SetPaused(true);
  Step();
  EXPECT_EQ(OfflineQueue::Split(Preferences::GetString(PromoteReportQueue::MORE_GAME_REPORT_EVENT)).size(), 3);
  TakeErrors();
  Stop();
  RestartDevice();
  PromoteManager::Instance();
  ASSERT_TRUE(AwaitRequests(kReportPath, 3));
}

TEST_F(Manager, AnInterstitialAnswerIsQueuedOnlyWhenItIsWhole) {
  // The %s is replaced by hand in answer below, since this text is full of quotes and goes into
  // the format call as an argument.
  const char* const data =
      R"("appLink":"l","appName":"n","appId":"i","materialType":"%s","linkType":"t","appLaunchUrl":"",)"
      R"("videoJumpDelay":2.5,"isVideoSkip":true)";
  const auto answer = [&](const std::string& type, const std::string& rest) {
    std::string text = data;
    text.replace(text.find("%s"), 2, type);
    return fmt::format(R"({{"act":1,"data":{{{}{}}}}})", text, rest);
  };
  struct Case {
    std::string body;
    size_t queued;
    size_t errors;
  };
  // Materials are required, but an unknown type such as "banner" is still queued with none in
  // them. An act of 0 counts as an error here, unlike for the entry request.
  const Case cases[] = {
      {answer("pic", R"(,"materials":{"pic":"p.png"})"), 1, 0},
      {answer("banner", R"(,"materials":{})"), 1, 0},
      {answer("pic", ""), 0, 1},
      {R"({"act":1})", 0, 1},
      {R"({"act":0,"msg":"no ad today"})", 0, 1},
      {R"({"act":"one"})", 0, 1},
      {"[1, 2", 0, 1},
  };
  for (const Case& each : cases) {
    RestartDevice();
    server.Once(kInterstitialPath, {.body = each.body});
    // The count before the manager starts makes the second request of this run the mark, whatever
    // the earlier cases sent.
    const size_t before = server.Requests(kInterstitialPath).size();
    const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
    // By the next pass the answer has been read.
    ASSERT_TRUE(AwaitRequests(kInterstitialPath, before + 2)) << each.body;
    EXPECT_EQ(manager->InterstitialQueue().Count(), each.queued) << each.body;
    EXPECT_EQ(TakeErrors().size(), each.errors) << each.body;
  }
}

TEST_F(Manager, SessionNumbersCountManagersWhoseNumberIsRead) {
  // Reading the number is part of the test: it is what makes this first manager count as session
  // 1.
  EXPECT_EQ(PromoteManager::Instance()->sessionId(), 1);
  RestartDevice();
  // Set before the script creates the new run's manager, which then takes the stored 7 and makes
  // it 8.
  Preferences::SetInt(PromoteManager::kSessionKey, 7);
  EXPECT_EQ(Eval("return PromoteManager.Instance.sessionId, PromoteManager.Instance.sessionFlag"), "8,8");
}

TEST_F(Manager, TheInterstitialRequestTellsTheScreenAndTheLaunchTime) {
  // A square screen is reported as PORT, as equal sides do not count as landscape.
  kiln::Screen::SetSize(1000, 1000);
  PromoteManager::Instance();
  ASSERT_TRUE(AwaitRequests(kInterstitialPath, 1));
  const std::string body = server.Requests(kInterstitialPath).front().body;
  // The start and the end of the body are matched apart, because the launch time between them
  // varies by some milliseconds.
  EXPECT_THAT(body, StartsWith(R"({"appId":"com.plumwick.kids","channel":"GOOGLE_PLAY","deviceType":"IOS",)"
                               R"("landOrPort":"PORT","language":"EN","udid":"3f2a9c00000A","launchTime":")"));
  EXPECT_THAT(body, EndsWith(R"(","installList":[]})"));
  // Skips the 13 characters of launchTime":" and reads 13 digits, the length of a present-day time
  // in milliseconds: the fixture's start, 2026-03-04 10:00, is 1772618400000.
  const std::string launch = body.substr(body.find("launchTime\":\"") + 13, 13);
  // The calendar was set as the app started.
  EXPECT_NEAR(std::stod(launch), kStart.ToSeconds() * 1000.0, 100) << "local milliseconds since 1970 at the start";
}

}  // namespace
}  // namespace plumwick
