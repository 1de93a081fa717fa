/*
 * Feeds replies to `ZNUtils::Native_Callback` and checks who reacts: a named event, the pending
 * callback, the sound, the scene's objects or the app. The fixture's script writes what its
 * listeners receive into the global table `heard`. `Hear` empties that table, delivers one reply
 * and reads the table back. Other state, such as the ad sources, the pending callback and the
 * volume, carries over between the replies of a test, so their order matters.
 */
#include "bridge/ads.h"
#include "bridge/desktop_side.h"
#include "kiln/audio/sound.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"
#include "support/engine_test.h"
#include "support/reply_receiver.h"

namespace plumwick {
namespace {

using namespace testing;

class Replies : public test::EngineTest {
 protected:
  /// Subscribes a script to every event of the bridge, and makes it the pending callback.
  Replies() {
    Eval(R"lua(
      heard = {}
      local function listener(name)
        return function(...)
          local words = {name}
          for _, argument in ipairs({...}) do words[#words + 1] = tostring(argument) end
          heard[#heard + 1] = table.concat(words, " ")
        end
      end
      for name, member in pairs(ZNUtils) do
        if name:find("^On") then member:Add(listener(name)) end
      end
      ZNUtils.ShowMessageBoxYesNo("Sure?", 7, listener("pending")))lua");
  }

  // Reads the record straight after the call, with no frame stepped between, so a listener has to
  // be called within Native_Callback itself. Two calls would show as two entries with a semicolon
  // between them.
  std::string Hear(const std::string& reply) {
    Eval("heard = {}");
    ZNUtils::Native_Callback(reply);
    return Eval("return table.concat(heard, ';')");
  }

  std::string Hear(int tag, std::string_view value, int action) {
    return Hear(ZNUtils::ComposeReply(tag, value, action));
  }
};

TEST_F(Replies, EachActionRaisesItsOwnEventAndTheRestGoToThePendingCallback) {
  ZNUtils::PlayGetFreeRewardVideo("gift");
  const std::pair<const char*, const char*> cases[] = {
      {"1#$#v#$#53", "OnGetFreeRewardVideoCallback gift 1"},
      {"0#$#v#$#54", "OnGetFreeRewardVideoStart gift 0"},
      {"2#$#v#$#55", "OnGetFreeRewardVideoClose gift 2"},
      {"0#$##$#74", "OnMoreGameButtonClickedCallback"},
      {"0#$##$#81", "OnChartboostParentControlCallback"},
      {"0#$##$#84", "OnMoreGameDialogClickedCallback"},
      {"0#$##$#87", "OnRateClickedCallback"},
      {"30#$##$#91", "OnOfferwallCallback 30"},
      {"0#$##$#119", "OnInterstitialStart"},
      {"0#$##$#120", "OnInterstitialStop"},
      {"0#$##$#121", "OnInterstitialFail"},
      {"0#$#3|banner#$#122", "OnAdsClick 3"},
      {"0#$#4#$#122", "OnAdsClick 4"},
      {"0#$##$#131", "OnShowGDPRDialog"},
      {"0#$##$#141", "OnFeedListShow"},
      {"0#$##$#142", "OnFeedListHide"},
      {"0#$##$#144", ""},
      {"0#$##$#153", "OnBannerShow"},
      {"0#$##$#154", "OnBannerHide"},
      {"1#$#v#$#999", "OnShareResultCallback true v"},
      {"5#$#v#$#999", "OnShareResultCallback false v"},
      {"0#$#Y#$#6002", "OnRequestCameraPermissionCallback true"},
      {"0#$#y#$#6002", "OnRequestCameraPermissionCallback false"},
      {"7#$#Y#$#3", "pending 7 Y"},
      {"-1#$##$#30", "pending -1 "},
      {"1#$#a#$#b#$#999", ""},
      {"", ""},
  };
  for (const auto& [reply, heard] : cases) EXPECT_EQ(Hear(reply), heard) << reply;
  // The click `3|banner` sets the source, and the later click `4`, which has no bar, leaves it as
  // it was.
  EXPECT_EQ(Eval("return ZNUtils.adClickSource, ZNUtils.rewardedVideoSource, ZNUtils.IsGetFreeUnlocked('gift')"),
            "banner,v,true");
  EXPECT_EQ(Eval("return ZNUtils.GetOnOfferwallCallbackInvokeListCount()"), "1");

  // This box comes without a callback and takes the place of the pending one, so the same answer
  // that gave `pending 7 Y` above now reaches nobody.
  Eval("ZNUtils.ShowMessageBox('Hello')");
  EXPECT_EQ(Hear(7, "Y", 3), "");
}

TEST_F(Replies, OneWithoutItsNumbersIsDroppedWithAnError) {
  // In turn: a tag that is no number, an empty action, an action too large for a 32-bit int, and a
  // click whose part before the bar is no number.
  for (const char* reply : {"x#$#v#$#999", "1#$#v#$#", "1#$#v#$#99999999999", "0#$#x|feed#$#122"}) {
    EXPECT_EQ(Hear(reply), "") << reply;
    EXPECT_THAT(TakeErrors(), SizeIs(1)) << reply;
  }
  EXPECT_EQ(ZNUtils::Events().adClickSource, "feed");
}

TEST_F(Replies, AdsSilenceTheAppAndLeaveTheUsersMuteAlone) {
  for (const bool isMuted : {false, true}) {
    kiln::Preferences::SetInt(ZNUtils::kUserMuteKey, isMuted);
    for (const auto& [start, stop] : {std::pair(119, 120), {54, 55}, {94, 95}}) {
      // Starting again from 1 shows that the silence comes from the start reply, for the muted
      // user too. The failure reply 121 that follows must not bring the sound back.
      kiln::Sound::SetVolume(1);
      Hear(0, "", start);
      Hear(0, "", 121);
      EXPECT_EQ(kiln::Sound::Volume(), 0) << start;
      Hear(0, "", stop);
      EXPECT_EQ(kiln::Sound::Volume(), isMuted ? 0 : 1) << stop;
    }
  }
}

TEST_F(Replies, ANotificationReachesEveryActiveObject) {
  const auto first = test::ReplyReceiver::Add(), child = test::ReplyReceiver::Add(),
             asleep = test::ReplyReceiver::Add();
  child->GetTransform().SetParent(&first->GetTransform());
  asleep->Object().SetActive(false);
  for (const char* value : {"Native_Callback,a,b", "Native_Callback,", "Native_Callback", "Unheard,x"}) {
    EXPECT_EQ(Hear(0, value, 56), "");
  }
  Eval("ZNUtils.Broadcast('Native_Callback', 'from a script') ZNUtils.Broadcast('Unheard')");
  // The value is split at its first comma, so `a,b` arrives in one piece. Of the two values
  // without a text just one is delivered, and the child gets a message once although its parent
  // gets it too.
  EXPECT_THAT(first->received, ElementsAre("a,b", "", "from a script"));
  EXPECT_THAT(child->received, ElementsAre("a,b", "", "from a script"));
  EXPECT_THAT(asleep->received, IsEmpty());
}

TEST_F(Replies, TheDialogsOfTheAndroidSideReachTheApp) {
  std::vector<int> steps;
  ZNUtils::Hooks().onMoreGameDialog.Add([&](int step) { steps.push_back(step); });
  for (const int action : {68, 70, 69, 16}) EXPECT_EQ(Hear(0, "", action), "");
  // 68, 70 and 69 arrive as 0, 2 and 1, their distance from 68, while 16 adds no step.
  EXPECT_THAT(steps, ElementsAre(0, 2, 1));
  EXPECT_EQ(kiln::Application::RequestedExitCode(), 0);
}

}  // namespace
}  // namespace plumwick
