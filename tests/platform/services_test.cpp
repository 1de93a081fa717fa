/*
 * Drives the ad, store and analytics calls and checks what leaves the program: numbered actions
 * recorded by the desktop side, or lines written to the log. Questions to the native side are
 * answered from the replies table, so an answer has to be planted before the call that asks for
 * it. TakeActions empties the record, which lets each check see only the calls made since the one
 * before.
 */
#include "bridge/actions.h"
#include "bridge/desktop_side.h"
#include "kiln/system/preferences.h"
#include "platform/analytics/apps_flyer_event_helper.h"
#include "platform/analytics/facebook_event_helper.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;
using Services = test::EngineTest;

TEST_F(Services, TheBannersSizeIsReadFromTheAndroidSidesAnswer) {
  // An answer without a comma, one with nothing before the comma and no answer at all each give a
  // size of 0,0 instead of an error. The second case shows that fractions are kept.
  const std::pair<kiln::NativeText, const char*> cases[] = {{"(320,50)", "320.0,50.0"},
                                                            {"(728,90.5)", "728.0,90.5"},
                                                            {"320", "0.0,0.0"},
                                                            {",5)", "0.0,0.0"},
                                                            {{}, "0.0,0.0"}};
  for (const auto& [answer, size] : cases) {
    DesktopSide::Get().replies[ZNUtils::_ACTION_RETSTR_GET_ADS_REAL_SIZE] = answer;
    EXPECT_EQ(Eval("local size = ZNUtils.GetAdsRealSize(ZNUtils.ADSIZE_BANNER) return size.x, size.y"), size)
        << answer.value_or("none");
  }
}

TEST_F(Services, EveryAdAndStoreRequestGoesOutFromScriptsAsTheLibraryReadsIt) {
  // An action is its number, a space and the arguments, so a call without arguments still ends in
  // a space, as in "13 ". Booleans go out as 1 or 0. Several arguments are joined by commas for
  // the rating request but by '|' for the parent dialog.
  const std::pair<const char*, const char*> cases[] = {
      {"HideAds()", "13 "},
      {"PrepareAdsFullScreen('inter')", "41 inter"},
      {"SetUseReplacementInterstitial(true)", "143 1"},
      {"HideFeedList()", "140 "},
      {"ShowOfferwall()", "92 "},
      {"CheckOfferwallRewardOnStartup()", "96 "},
      {"ShowChartboost(3)", "31 3"},
      {"ChartboostParentControlPass(false)", "82 0"},
      {"HideMoreGameButton()", "20 "},
      {"RequestMoreGameData()", "144 "},
      {"SetMoreGameDialogClickCallbackEnabled(true)", "83 1"},
      {"MoreGameDialogClickContinue()", "85 "},
      {"ReportMoreGameShow('MoreGameIcon')", "145 MoreGameIcon"},
      {"ReportMoreGameClick('MoreGameIcon')", "146 MoreGameIcon"},
      {"CheckRatingOnStartup('t', 'm', 'p', true)", "22 t,m,p,1"},
      {"SetRateClickCallbackEnabled(false)", "86 0"},
      {"GameCenterLogin()", "58 "},
      {"GameCenterShowLeaderBoard()", "59 "},
      {"GameCenterShowAchievement()", "60 "},
      {"ShowForParentDialog('a', 'p')", "63 a|p"},
  };
  for (const auto& [call, action] : cases) {
    Eval(std::string("ZNUtils.") + call);
    EXPECT_THAT(DesktopSide::Get().TakeActions(), ElementsAre(action)) << call;
  }
  Eval("ZNUtils.ShowMoreGame() ZNUtils.HideMoreGame() ZNUtils.ShowPromoteInter()");
  EXPECT_THAT(DesktopSide::Get().TakeActions(), IsEmpty()) << "these have nothing to do here";

  DesktopSide& side = DesktopSide::Get();
  // The words are mixed on purpose: visible wants Y and the offerwall wants 1, and both get it.
  // The other two are given the word that belongs to its neighbour and must answer false.
  side.replies[ZNUtils::_ACTION_RETSTR_ADS_VISIBLE] = "Y";
  side.replies[ZNUtils::_ACTION_RETSTR_ADS_REALLY_VISIBLE] = "1";
  side.replies[ZNUtils::_ACTION_RETSTR_IS_OFFERWALL_READY] = "1";
  side.replies[ZNUtils::ACTION_RETSTR_ADCOLONY_IS_READY] = "Y";
  EXPECT_EQ(Eval("return ZNUtils.IsAdsVisible(), ZNUtils.IsAdsReallyVisible(), ZNUtils.IsOfferwallReady(), "
                 "ZNUtils.IsGetFreeRewardVideoReady(false, 'gift'), ZNUtils.GetOnOfferwallCallbackInvokeListCount()"),
            "true,false,true,false,0")
      << "each is yes only for its own word";
  // Empties the record before the lock keys are tried. Playing a video for gift takes its unlock
  // away again and remembers the key as the last one, while clearing removes the unlock of box
  // too.
  side.TakeActions();

  // The reward video's lock keys, as a panel uses them.
  EXPECT_EQ(Eval(R"lua(
    ZNUtils.SetGetFreeUnlocked('gift', true)
    local before = ZNUtils.IsGetFreeUnlocked('gift')
    ZNUtils.PlayGetFreeRewardVideo('gift', true)
    local reset, last = ZNUtils.IsGetFreeUnlocked('gift'), ZNUtils.GetLastRewardVideoLockKey()
    ZNUtils.SetGetFreeUnlocked('box', true)
    ZNUtils.ClearGetFreeUnlocked()
    return before, reset, last, ZNUtils.IsGetFreeUnlocked('box'))lua"),
            "true,false,gift,false");
  EXPECT_THAT(side.TakeActions(), Contains("51 gift"));
}

TEST_F(Services, ThePlayButtonMarksTheFirstPlayOnceAndIsThrottled) {
  EXPECT_EQ(kiln::Preferences::GetInt("isFirstPlay", 1), 1);
  Eval("ZNUtils.ShowChartboostOnPlayButton()");
  EXPECT_EQ(kiln::Preferences::GetInt("isFirstPlay", 1), 0);
  // The mark is set back to 1 by hand, so that a call which does its work shows up as a 0.
  kiln::Preferences::SetInt("isFirstPlay", 1);
  Advance(2.9);
  Eval("ZNUtils.ShowChartboostOnPlayButton()");
  EXPECT_EQ(kiln::Preferences::GetInt("isFirstPlay", 1), 1) << "within three seconds of the last";
  // 2.9 + 0.2 = 3.1 seconds after the first call. The call made at 2.9 must not start the wait
  // anew, or this one would be held back as well.
  Advance(0.2);
  Eval("ZNUtils.ShowChartboostOnPlayButton()");
  EXPECT_EQ(kiln::Preferences::GetInt("isFirstPlay", 1), 0);
  EXPECT_THAT(DesktopSide::Get().TakeActions(), IsEmpty());
}

TEST_F(Services, AppsFlyerStartsOnEveryChannelButOneAndItsEventsCarryTheirParametersInOrder) {
  const auto started = [&] {
    return std::ranges::count_if(Logged(),
                                 [](const std::string& line) { return line.starts_with("AppsFlyer: initSDK"); });
  };
  for (const char* channel : {"TOUTIAO", "GOOGLE_PLAY", "", "unknown"}) {
    // The log keeps its lines from earlier channels, so starts are counted as a difference.
    const ptrdiff_t before = started();
    Restart();
    // The channel has to be known before the component is added, since adding it is what starts
    // the library.
    DesktopSide::Get().replies[ZNUtils::_ACTION_RETSTR_GET_PEMRA_CHANNEL_NAME] = channel;
    const auto object = kiln::SceneObject::Create("Analytics");
    object->AddComponent<InitSDK>();
    EXPECT_EQ(started() - before, std::string_view(channel) == "TOUTIAO" ? 0 : 1) << channel;
  }
  EXPECT_THAT(Logged(), Contains("AppsFlyer: setAppID com.pemra.plumwick"));

  AppsFlyerEventHelper::TrackLevelAchievedEvent(3);
  AppsFlyerEventHelper::TrackTutorialCompleteEvent("t1", "intro");
  AppsFlyerEventHelper::TrackEvent("opened");
  AppsFlyerEventHelper::StopTracking();
  // Other lines may stand between these and their order is free, but the parameters inside each
  // line must match exactly. An event without parameters still prints an empty pair of braces.
  EXPECT_THAT(Logged(), IsSupersetOf({"AppsFlyer: sendEvent af_level_achieved {af_level=3}",
                                      "AppsFlyer: sendEvent af_tutorial_completion "
                                      "{af_success=1, af_content_id=t1, af_content_type=intro}",
                                      "AppsFlyer: sendEvent opened {}", "AppsFlyer: stopSDK true"}));
}

TEST_F(Services, FacebookStartsOnceARunAndDropsEventsUntilThen) {
  // No component exists yet, so the event is dropped and only the complaint is logged.
  FacebookEventHelper::TrackLevelAchievedEvent(2);
  EXPECT_THAT(Logged(), Contains("Facebook SDK Has Not Initialize!"));
  // Two components stand for two scenes that both carry the helper; the second finds the library
  // started and must not call Init again.
  for (int scene = 0; scene < 2; ++scene) kiln::SceneObject::Create()->AddComponent<FacebookEventHelper>();
  EXPECT_EQ(std::ranges::count(Logged(), "Facebook: Init"), 1);
  EXPECT_THAT(Logged(), Contains("Success to Initialize the Facebook SDK"));
  FacebookEventHelper::TrackTutorialCompleteEvent("t1", "intro");
  FacebookEventHelper::TrackAppActivateEvent();
  EXPECT_THAT(Logged(), IsSupersetOf({"Facebook: LogAppEvent fb_mobile_tutorial_completion "
                                      "{fb_success=1, fb_content_id=t1, fb_content_type=intro}",
                                      "Facebook: ActivateApp"}));
  // One comes from the call above and the other from starting up.
  EXPECT_EQ(std::ranges::count(Logged(), "Facebook: ActivateApp"), 2);
}

}  // namespace
}  // namespace plumwick
