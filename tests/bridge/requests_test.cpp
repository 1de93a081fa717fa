/*
 * Drives the bridge's requests from scripts and C++ with the desktop side at the other end. For
 * what goes out, a call is made and `TakeActions` hands over what was sent, as an action number, a
 * space and the parameter text. For what comes back, an answer is put into `replies` under its
 * action number before the call, and the result shows how it was read. Some tests also restart the
 * engine or set the calendar to chosen hours.
 */
#include "bridge/channel.h"
#include "bridge/desktop_side.h"
#include "bridge/system_requests.h"
#include "kiln/system/calendar.h"
#include "kiln/system/device.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;
using Requests = test::EngineTest;

TEST_F(Requests, GoOutInTheFormThatTheLibraryReads) {
  // Numbers have a fixed form: 80.125 is rounded up to 80.13, -0.001 loses its sign and becomes
  // 0.00, and 1 << 40 keeps its 13 digits, which a 32-bit int could not hold.
  const std::pair<const char*, const char*> cases[] = {
      {"OpenURL(' http://a/b\\n', true)", "1 http://a/b|||1"},
      {"OpenURL('http://a')", "1 http://a"},
      {"SendEMail('to', 'subject', 'text', '')", "2 to|subject|text|"},
      {"SendEMail('all')", "2 all"},
      {"ShowMessageBoxYesNo('title', 'text', 4, nil)", "3 title|text"},
      {"ShowMessageBox('title', 'text')", "7 title|text"},
      {"SharePhoto('file', 'text', 'id')", "8 id|file|text"},
      {"RichSharePhoto('file', 'text', 'link', 'tag')", "8 |file|text"},
      {"ShowAds('u', ZNUtils.ADSIZE_BANNER, ZNUtils.ADPOS_X_CENTER, 30)", "12 1,-2,30,0,0,u,0,0"},
      {"ShowMoreGameButton(-1, -1, 120, 90, 'a', 'p', '1', true)", "19 -1,-1,120,90,1,a,p,1"},
      {"UpdateMoreGameData('a')", "21 ,0,a"},
      {"FirstTimeRating('t', 'm', 'p')", "22 t,m,p,0"},
      {"PromptForRating('', '', 'p', true)", "23 ,,p,1"},
      {"ShowMoreGameDialog('a', 'p')", "25 a,p"},
      {"ShowAwardDialog('a', 'p')", "29 a|p"},
      {"ShowARCamera(1, 'top', true, false, false, true, nil, false, 'x')", "30 top|1|0|0|1|0|x"},
      {"UmengEvent('e', {'a', 'b'})", "43 e,a,b"},
      {"UmengEvent('e', {})", "43 e"},
      {"AddLocalNotification('hi', 60, true, 's')", "50 hi|60|1|s"},
      {"GameCenterSubmitScore(1 << 40, 'c')", "61 1099511627776,c"},
      {"GameCenterSubmitAchievement(12.345, 'a')", "62 12.35,a"},
      {"RateDoRating('p')", "88 ,,p"},
      {"ShowFeedList(10, 20.5, -0.001, 80.125)", "139 10.00|||20.50|||0.00|||80.13"},
      {"CallAction_Void(ZNUtils.ACTION_VOID_VIBRATE, nil)", "117 "},
  };
  for (const auto& [call, action] : cases) {
    Eval(std::string("ZNUtils.") + call);
    // Taking the actions also empties the record, so a call that sends nothing, or sends twice,
    // fails at its own row.
    EXPECT_THAT(DesktopSide::Get().TakeActions(), ElementsAre(action)) << call;
  }
  Eval("ZNAdUtils.ShowChartboost(2) ZNAdUtils.SetAdSwitch('off')");
  // In Lua 0/0 is not a number. The call has to fail before it sends, as the next check finds just
  // the two actions of the line above.
  EXPECT_THAT(ErrorOf("ZNUtils.ShowFeedList(0/0, 0, 0, 0)"), Not(IsEmpty()));
  EXPECT_THAT(DesktopSide::Get().TakeActions(), ElementsAre("2000 2", "2100 off"));
  EXPECT_THAT(Logged(), IsSupersetOf({"ACTION 43 e,a,b", "android_callaction_void: 43, param:e,a,b"}));
}

TEST_F(Requests, AnswersAreReadStrictly) {
  const struct {
    int action;
    kiln::NativeText answer;
    const char* call;
    const char* result;
  } cases[] = {
      {18, std::nullopt, "ZNUtils.GetThisAppVerName()", "nil"},
      {105, "id", "ZNUtils.GetDeviceUID()", "id"},
      {105, "", "ZNUtils.GetDeviceUID()", "fallback"},
      {64, "1", "ZNUtils.IsNetworkAvailable()", "false"},
      {118, "Y", "ZNUtils.IsInterstitialReady()", "false"},
      {79, std::nullopt, "ZNUtils.IsMoreGameEnabled()", "true"},
      {79, "0", "ZNUtils.IsMoreGameEnabled()", "false"},
      {138, "01", "ZNUtils.GetGDPRAdsConsent()", "0"},
      {138, "10", "ZNUtils.GetGDPRAdsConsent()", "2"},
      {138, "", "ZNUtils.GetGDPRAdsConsent()", "1"},
      {1104, "y", "ZNChannelUtils.IsAllowRateUs()", "false"},
      {1107, "Y", "ZNChannelUtils.IsAllowMoreGame()", "false"},
      {1502, "84", "ZNChannelUtils.GetNotchWidth()", "84"},
      {1502, "84px", "ZNChannelUtils.GetNotchWidth()", "0"},

      // The channel's name is kept, but only once there is one.
      {126, std::nullopt, "ZNUtils.GetChannelName()", "nil"},
      {126, "", "ZNUtils.GetChannelName()", "unknown"},
      {126, "LATE", "ZNUtils.GetChannelName()", "unknown"},
  };
  // This answer is the device's id when action 105 comes back empty, and no row overwrites it.
  DesktopSide::Get().replies[112] = "fallback";
  // The rows share one engine and run in order: `LATE` has to come after the row whose empty
  // answer was kept as `unknown`.
  for (const auto& [action, answer, call, result] : cases) {
    DesktopSide::Get().replies[action] = answer;
    EXPECT_EQ(Eval(std::string("return ") + call), result) << call;
  }
}

TEST_F(Requests, TheChannelsLanguageHoldsOverTheDevices) {
  using enum kiln::SystemLanguage;
  // The channel's answer has to match exactly: `Chinese` with a capital is not recognised, so the
  // device's `fr` decides and gives English.
  const std::tuple<const char*, const char*, kiln::SystemLanguage> cases[] = {
      {"chinese", "en", kChinese}, {"english", "zh", kEnglish}, {"Chinese", "fr", kEnglish}, {"", "zh_TW", kChinese}};
  for (const auto& [answer, locale, language] : cases) {
    DesktopSide::Get().replies[1402] = answer;
    kiln::Device::SetLanguage(locale);
    EXPECT_EQ(ZNChannelUtils::GetLanguageByChannel(), language) << answer << locale;
  }
}

TEST_F(Requests, TheFirstRunLastsUntilTheSecondStartAndTheHandshakeIsRemembered) {
  const char* start =
      "ZNUtils.Start('app', '') return ZNUtils.IsFirstRunAfterInstall(), ZNUtils.IsUseNewAndroidAdRule()";
  // The third start is answered N again, yet the rule stays on, because the Y of the second start
  // outlives the restart.
  for (const auto& [answer, result] : {std::pair("N", "true,false"), {"Y", "false,true"}, {"N", "false,true"}}) {
    DesktopSide::Get().replies[136] = answer;
    EXPECT_EQ(Eval(start), result);
    Restart();
  }
}

TEST_F(Requests, RemindersKeepToWakingHours) {
  // The first reminder comes after 24 hours unless that falls at night, when it moves back to
  // 22:00: set at 23:00 it waits 23 hours, set at 3:00 it waits 19. The others aim at 12:00 and
  // 18:00 on alternating days. Set at 6:00, 54 hours lead to noon two days on, and 84 to 18:00 the
  // day after that. At 3:00 the days count from the one before, so the first noon is 33 hours
  // away.
  const std::pair<int, std::array<int, 7>> hoursToWaitByHour[] = {
      {6, {24, 54, 102, 150, 84, 132, 180}},
      {22, {24, 38, 86, 134, 68, 116, 164}},
      {23, {23, 37, 85, 133, 67, 115, 163}},
      {3, {19, 33, 81, 129, 63, 111, 159}},
  };
  for (const auto& [hour, waits] : hoursToWaitByHour) {
    kiln::Calendar::Set({2024, 3, 1, hour}, 8 * 3600);
    // Half a second past the hour, the wait for a full hour ends in a fraction: 54 hours less 0.5
    // s is 194399.5 s, sent as 194399. A wait of 24 hours runs from now and stays 86400.
    Advance(0.5);
    ZNUtils::AddCommonLocalNotifications("a|||b", "noon", "evening");
    const std::vector<std::string> sent = DesktopSide::Get().TakeActions();
    ASSERT_THAT(sent, SizeIs(waits.size()));
    for (size_t i = 0; i < waits.size(); ++i) {
      const char* text = i == 0 ? "[ab]" : i <= 3 ? "noon" : "evening";
      const int seconds = waits[i] * 3600 - (waits[i] == 24 ? 0 : 1);  // the begun second is cut off
      EXPECT_THAT(sent[i], MatchesRegex(fmt::format(R"(50 {}\|{}\|0\|notifi.mp3)", text, seconds))) << hour;
    }
  }
}

}  // namespace
}  // namespace plumwick
