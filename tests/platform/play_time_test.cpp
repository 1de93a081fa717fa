/*
 * Follows the play-time tracker through games, pages, ads and pauses, and checks both its own
 * counters and the bodies of the events it sends. Time is moved by hand with Advance, while ad
 * starts and stops are fed in as native replies, so each expected total can be added up from the
 * steps before it. The last test runs a second Lua environment in the role of a sub-game and
 * checks that it shares the library's events and fields.
 */
#include "bridge/ads.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"
#include "platform/tracking/bf_utils.h"
#include "platform/tracking/brightfold_helper.h"
#include "tracker_fixture.h"

namespace plumwick {
namespace {

using namespace testing;

class PlayTime : public TrackerTest {
 protected:
  PlayTime() {
    kiln::Preferences::SetInt("_BF_INSTALL", 1);
    BrightfoldHelper::Init("kids", kAppKey);
    // Off the whole second, so that server dates, which have none, fall the same way on every run.
    Advance(0.05);
  }

  // Hands the library a native answer with code 0 and no text, as if an ad had just started or
  // stopped.
  static void Reply(int action) { ZNUtils::Native_Callback(ZNUtils::ComposeReply(0, "", action)); }
};

TEST_F(PlayTime, AdsAndPausesAreNotPlayAndPagesAreBookedAsTheyChange) {
  EXPECT_EQ(Eval("return BFUtils.Instance:GetPagePlayTimeDictString()"), "{}");
  // The second argument of EnterPage names the page being left, and is empty for the first page.
  Eval("BFUtils.Instance:StartGame('paint'); BFUtils.Instance:EnterPage('1', '')");
  Advance(10);
  Reply(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
  Advance(30);
  Reply(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
  // Page 1 gets 10 + 2.7 = 12.7 seconds, booked as 12, because the 30 seconds of the ad are left
  // out. Page 2 gets 3.2, booked as 3 when the game quits. The total is 15 although 15.9 seconds
  // were played.
  Advance(2.7);
  Eval("BFUtils.Instance:EnterPage('2', '1')");
  Advance(3.2);
  EXPECT_EQ(Eval("local u = BFUtils.Instance u:OnApplicationQuit() return u.playtime, u.gameName"), "15.0,paint");
  EXPECT_EQ(BodyOf("gameEnd").substr(BodyOf("gameEnd").find("\"v1\"")),
            R"("v1":"15","v2":"paint","v3":"","v4":"{1:12,2:3,}"}]})");

  // A reward video and a stay in the background count for nothing either, and a page entered again adds up.
  Eval("BFUtils.Instance:StartGame('paint'); BFUtils.Instance:EnterPage('1', '')");
  Advance(4);
  ZNUtils::PlayGetFreeRewardVideo("gift");
  Reply(ZNUtils::_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START);
  Advance(20);
  Reply(ZNUtils::_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP);
  Eval("BFUtils.Instance:EnterPage('2', '1')");
  Advance(3);
  kiln::Application::SetPaused(true);
  // Moving the calendar while paused stands for 100 seconds in the background; page 2 must still
  // be booked with only its 3 seconds.
  kiln::Calendar::Set(kiln::Calendar::LocalNow().AddSeconds(100));
  kiln::Application::SetPaused(false);
  // Page 1 is entered again and left at once, so it stays at 4 + 0. Page 3 is missing from the
  // list because a page is booked only when it is left.
  Eval("BFUtils.Instance:EnterPage('1', '2'); BFUtils.Instance:EnterPage('3', '1')");
  EXPECT_EQ(Eval("return BFUtils.Instance:GetPagePlayTimeDictString()"), "{1:4,2:3,}");
  EXPECT_EQ(Eval("BFUtils.Instance:SettlePlayTime() return BFUtils.Instance.playtime"), "7.0");
}

TEST_F(PlayTime, TheMainAppsShareIsReportedAtAPauseAndNoGameEndIsSentForIt) {
  Eval("BFUtils.Instance:StartGame('MainApp')");
  Advance(5);
  kiln::Application::SetPaused(true);
  EXPECT_THAT(BodyOf("background"), HasSubstr(R"("v2":"0","v3":"5")"));
  EXPECT_EQ(Eval("return BFUtils.Instance.mainappPlaytime"), "0.0") << "the tracker clears what it reported";
  kiln::Application::SetPaused(false);

  Advance(3);
  Eval("BFUtils.Instance:EndGame('MainApp')");
  EXPECT_EQ(Eval("return BFUtils.Instance.mainappPlaytime, BFUtils.Instance.gameName"), "3.0,");
  // These seconds fall after EndGame, when no game is running. The pause that follows reports the
  // 3.0 and clears it.
  Advance(3);
  kiln::Application::SetPaused(true);
  kiln::Application::SetPaused(false);
  EXPECT_EQ(Eval("return BFUtils.Instance.mainappPlaytime"), "0.0");

  for (const char* game : {"MainApp", ""}) {
    BFUtils::Instance()->StartGame(game);
    BFUtils::Instance()->OnApplicationQuit();
  }
  Settings().isSingleGameApp = true;
  BFUtils::Instance()->StartGame("paint");
  BFUtils::Instance()->OnApplicationQuit();
  // Time for waiting events to go out, so that a missing gameEnd is not merely a late one.
  Step(30);
  EXPECT_THAT(Bodies(0), Each(Not(HasSubstr("gameEnd"))))
      << "no gameEnd for the main app, for no game, nor in a single game";
}

TEST_F(PlayTime, TheSubGamesHookAddsLowerCamelEventsAndKeepsEveryMemberWorking) {
  std::optional<kiln::LuaEnvironment> subGame;
  subGame.emplace();
  BFUtils::Instance();
  BFUtils::GetHooks().runInSubGameHost = [&](const std::string& text) { subGame->Run(text); };
  // Raised twice because a sub-game may start more than once; the aliases below are checked after
  // the second run. The hook holds the environment by reference, so it may be raised only while
  // subGame is alive.
  for (int start = 0; start < 2; ++start) BFUtils::GetHooks().onSubGameStarted.Raise();

  const auto run = [&](std::string_view text) {
    std::vector<std::string> results;
    // Results are turned into text by the sub-game's own tostring, as the values belong to that
    // environment and not to the one Eval uses.
    for (const kiln::LuaValue& value : subGame->Run(text)) {
      results.push_back(subGame->Globals().Get("tostring").Call({value}).at(0).As<std::string>());
    }
    return kiln::Join(results, ",");
  };
  EXPECT_EQ(run(R"lua(
    return ZNUtils.onAdsClick == ZNUtils.OnAdsClick, ZNUtils.onInterstitialStart == ZNUtils.OnInterstitialStart,
      ZNUtils.onInterstitialStop == ZNUtils.OnInterstitialStop, ZNUtils.onInterstitialFail == ZNUtils.OnInterstitialFail)lua"),
            "true,true,true,true");

  run("clicks = {}; ZNUtils.onAdsClick:Add(function(kind) clicks[#clicks + 1] = kind end)");
  // The reply text carries two parts split at '|': the kind, 3, goes to the handler and the
  // source, banner, to a field.
  ZNUtils::Native_Callback(ZNUtils::ComposeReply(0, "3|banner", ZNUtils::_ACTION_VOID_CALLBACK_ADS_CLICK));
  EXPECT_EQ(run("return clicks[1], ZNUtils.adClickSource"), "3,banner") << "a field reads through the copy";
  run("ZNUtils.interstitialSource = 'house'");
  EXPECT_EQ(ZNUtils::Events().interstitialSource, "house") << "and writes through it";
  EXPECT_EQ(run("return ZNUtils.SharedInstance ~= nil, ZNUtils.IsGetFreeUnlocked('gift')"), "true,false");
  subGame.reset();
}

}  // namespace
}  // namespace plumwick
