/*
 * Drives the pop-up panels on the test canvas by tapping what they show: a test opens a panel
 * through its manager's Show, lets its animations run with Advance, taps buttons and compares
 * callbacks, texts and sent messages. The Ref that Show returns also tells whether the panel still
 * lives, since it turns false once the panel is gone. DesktopSide supplies the outcome of videos
 * and collects the messages, so what it holds carries over from one step of a test to the next.
 * The last test opens panels from Lua and checks which members scripts can reach.
 */
#include "bridge/ads.h"
#include "core/g.h"
#include "host/app/zn_application.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/system/preferences.h"
#include "panel_test.h"
#include "panels/album/load_from_album_script.h"
#include "panels/coins/claim_coin_script.h"
#include "panels/gate/parent_control_script.h"
#include "panels/notice/show_notify_script.h"
#include "panels/settings/game_setting_panel_script.h"
#include "panels/viewer/view_screen_photo_script.h"

namespace plumwick::test {
namespace {

using kiln::Ref;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::shared_ptr<kiln::Texture> Picture(const std::string& name) {
  return kiln::Resources::Load<kiln::Texture>("Art/" + name);
}

class PopupTest : public PanelTest {
 protected:
  // Videos succeed unless a test sets another outcome, which it may do while its panel is already
  // open.
  PopupTest() { DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kSucceed; }

  /// The key of the panel that shows that digit.
  static Ref<kiln::Graphic> Key(const ParentControlScript& gate, int digit) {
    // The match is on the object's name, so the order of numBtns does not matter. A digit without
    // a key gives null, which Tap reports as "nothing to tap".
    for (const Ref<kiln::Graphic>& key : gate.numBtns)
      if (key->Object().Name() == std::to_string(digit)) return key;
    return nullptr;
  }

  // Each key gets two frames for the tap and 0.3 seconds to settle. A fatal failure inside Tap
  // leaves only Tap, so the loop still goes on to the next digit.
  void Enter(const ParentControlScript& gate, const std::vector<int>& digits) {
    for (const int digit : digits) {
      Tap(Key(gate, digit));
      Advance(0.3);
    }
  }
};

TEST_F(PopupTest, CoinsComeForARewardedVideoAndThePanelStaysUntilDeclined) {
  std::vector<int> videos;
  const Ref<ClaimCoinScript> panel = ClaimCoinManager::Show(
      true, Picture("Gifts/coins_small"), 50, [&](int rewarded) { videos.push_back(rewarded); }, canvas);
  EXPECT_EQ(panel->countText->text, "+50");
  Advance(1);
  EXPECT_TRUE(panel->getBtn->Object().IsActiveSelf()) << "shown once open";
  EXPECT_EQ(panel->btnText1->text, "Watch a video");
  EXPECT_EQ(panel->videoIcon->texture->name, "ads");

  // The callback gets 1 for a video that succeeded and 0 for one that failed, and the panel stays
  // open after both, so the same button serves twice.
  Tap(panel->getBtn);
  Advance(1);
  DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kFail;
  Tap(panel->getBtn);
  Advance(1);
  EXPECT_THAT(videos, ElementsAre(1, 0));

  DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kUnavailable;
  // The open panel notices by itself that no video can be had: two frames are enough for its text
  // and icon to change, without a tap.
  Step(2);
  EXPECT_EQ(panel->btnText->text, "Connecting...");
  EXPECT_EQ(panel->videoIcon->texture->name, "ads_s");
  Tap(panel->getBtn);
  Advance(1);
  EXPECT_THAT(videos, ElementsAre(1, 0)) << "nothing to play";

  Advance(2);
  Tap(panel->closeTextBtn);
  Advance(1);
  EXPECT_FALSE(panel);
}

TEST_F(PopupTest, TheParentGatePassesOnlyTheAskedDigitsAndIgnoresKeysWhileItShakes) {
  std::vector<bool> passed;
  // The callback is stored by the gate and runs later, so the vector it fills has to outlive the
  // panel.
  const Ref<ParentControlScript> gate = ParentControlManager::Show(
      true, [&](bool ok) { passed.push_back(ok); }, canvas);
  Advance(1);
  const std::array<int, 3> asked = gate->targetNums;
  EXPECT_THAT(gate->targetTexts->text, HasSubstr("     "));

  Enter(*gate, {asked[0], asked[1]});
  EXPECT_EQ(gate->displayText[2]->text, " ") << "an empty cell";
  // Adding one modulo 10 gives a digit that is on the panel but is surely wrong: 4 becomes 5, and
  // 9 becomes 0.
  Tap(Key(*gate, (asked[2] + 1) % 10));
  // This is the right first digit, sent too early. Were it counted, it would take the first cell
  // and shift the full entry below by one, so that the entry would fail.
  Tap(Key(*gate, asked[0]));  // during the shake
  Advance(0.6);
  EXPECT_EQ(gate->displayText[0]->text, "") << "cleared";
  EXPECT_THAT(passed, IsEmpty());

  // After a wrong entry the gate keeps the same asked digits, so the copy taken at the start still
  // opens it.
  Enter(*gate, {asked.begin(), asked.end()});
  EXPECT_THAT(passed, IsEmpty()) << "only once it has closed";
  Advance(1);
  EXPECT_THAT(passed, ElementsAre(true));
  EXPECT_FALSE(gate);

  const Ref<ParentControlScript> closed = ParentControlManager::Show(
      false, [&](bool ok) { passed.push_back(ok); }, canvas);
  Advance(1);
  Tap(closed->closeBtn);
  Advance(1);
  EXPECT_FALSE(closed);
  EXPECT_THAT(passed, ElementsAre(true)) << "closing reports nothing";
}

TEST_F(PopupTest, TheSettingsPanelIsChosenByItsButtonsAndSwitchesTheSound) {
  // Two of the five flags are true, and two parts of the name carry a 1, rate and follow; the
  // other parts carry 0.
  EXPECT_EQ(GameSettingManager::TemplateName(false, false, true, true, false),
            "settingpanel_home0_store0_show0_rate1_follow1_p");
  int homes = 0;
  std::vector<std::string> pressed;
  const Ref<GameSettingPanelScript> panel = GameSettingManager::Show(
      "privacy", "terms", "parents", [&] { ++homes; }, canvas, "app", "rate");
  // The handler is set on the panel after Show has returned, so it must be in place before the
  // first tap or the list of names would lack its start.
  panel->OnClickedBtn = [&](const std::string& name) { pressed.push_back(name); };
  EXPECT_TRUE(panel->homeBtn && panel->rateUsBtn && panel->showBtn);
  EXPECT_FALSE(panel->followBtn) << "no follow page";
  Advance(1);
  // Drops the messages sent while the panel opened, so that the comparison further down sees only
  // those that the taps cause.
  DesktopSide::Get().TakeActions();

  // Starting from full volume makes both directions of the switch visible: 1 to 0 with the mute
  // flag stored, then back to 1.
  kiln::Sound::SetVolume(1);
  Tap(panel->musicBtn);
  Advance(0.5);
  EXPECT_EQ(kiln::Sound::Volume(), 0);
  EXPECT_EQ(kiln::Preferences::GetInt("isSound2DMute"), 1);
  EXPECT_EQ(panel->musicIcon->sprite->name, "music_off");
  Tap(panel->musicBtn);
  Advance(0.5);
  EXPECT_EQ(kiln::Sound::Volume(), 1);
  EXPECT_EQ(panel->musicIcon->sprite->name, "music_on");

  Tap(panel->homeBtn);
  Advance(0.5);
  Tap(panel->rateUsBtn);
  Advance(0.5);
  // A single message for two taps: the home button only runs its callback, while the rating button
  // sends the "rate" argument given to Show.
  EXPECT_THAT(DesktopSide::Get().TakeActions(), ElementsAre("23 ,,rate,0"));
  Tap(panel->showBtn);
  Advance(1);
  EXPECT_EQ(homes, 1);
  EXPECT_THAT(pressed, ElementsAre("music", "music", "home", "rateus", "show"));
  EXPECT_THAT(DesktopSide::Get().TakeActions(), ElementsAre(HasSubstr("29 ")));
  EXPECT_FALSE(panel) << "the award page closes the panel";
}

TEST_F(PopupTest, TheNoticeAlbumAndViewerHandTheirButtonsToTheCaller) {
  int goes = 0, loads = 0;
  const Ref<ShowNotifyScript> notice = ShowNotifyManager::Show(
      Picture("Promotion/banner"), nullptr, nullptr, [&] { ++goes; }, canvas);
  Advance(2);
  EXPECT_EQ(notice->btnText->text, "Go now");
  // The notice is asked only for its label here, so the button is reached as the label's parent.
  Tap(notice->btnText->GetTransform().Parent()->Object());
  Advance(0.5);
  EXPECT_EQ(goes, 1);
  Tap(notice->closeBtn);
  Advance(1);
  EXPECT_FALSE(notice);

  const Ref<LoadFromAlbumScript> album = LoadFromAlbumManager::Show([&] { ++loads; }, nullptr, nullptr, canvas);
  Step(2);
  Tap(album->loadBtn);
  Advance(0.5);
  Tap(album->loadBtn);
  Advance(0.5);
  // Only the first callback was given to Show. A tap on takeBtn must therefore do no harm without
  // a handler, and must not count as a load.
  Tap(album->takeBtn);
  Advance(0.5);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(album) << "the caller closes it";
  album->Close();
  Advance(1);
  EXPECT_FALSE(album);

  int shares = 0, finished = 0;
  const auto photo = Picture("Splash/Default-Landscape");
  const Ref<ViewScreenPhotoScript> viewer = ViewScreenPhotoManager::Show(
      photo, Picture("Gifts/present_small"), nullptr, nullptr,
      [&](std::shared_ptr<kiln::Texture> shown) {
        EXPECT_EQ(shown, photo);
        ++shares;
      },
      [&] { ++finished; }, canvas);
  Advance(1);
  // The picture is 16:9, so a height of 544 goes with a width of 544 * 16 / 9, about 967.
  EXPECT_NEAR(viewer->photo->GetRect().Size().y, 544, 1) << "the shorter side, once open";
  EXPECT_NEAR(viewer->photo->GetRect().Size().x, 544 * 16 / 9.f, 1);
  EXPECT_TRUE(viewer->bubble->Object().IsActiveSelf());
  Tap(viewer->shareBtn);
  Advance(0.5);
  // A share counts as finished when the app comes back to the foreground. The second return checks
  // that one share is not finished twice.
  ZNApplication::AppInstance()->onApplicationWillEnterForeground.Raise();
  ZNApplication::AppInstance()->onApplicationWillEnterForeground.Raise();
  EXPECT_EQ(shares, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(kiln::Preferences::GetString(ViewScreenPhotoScript::SHARE_DATE_KEY), G::GetDateString());
  Tap(viewer->closeBtn);
  Advance(1);
  EXPECT_FALSE(viewer);
}

TEST_F(PopupTest, ScriptsOpenThePanelsButNotTheParentGate) {
  // Eval joins the returned values with commas, so one string compares all seven. The global for
  // the parent gate has to be nil, which keeps scripts from opening it.
  EXPECT_EQ(Eval("return type(ClaimCoinManager.Show), type(GameSettingManager.Show), type(ShowNotifyManager.Show), "
                 "type(LoadFromAlbumManager.Show), type(ViewScreenPhotoManager.Show), type(DailyBonusManager.Show), "
                 "ParentControlManager == nil"),
            "function,function,function,function,function,function,true");
  EXPECT_EQ(Eval("local p = ClaimCoinManager.Show(true, nil, 7, function(r) end) return p.countText.text"), "+7");
  // Hidden reads a member and writes it back inside pcall, so it is true when either access raises
  // an error. The five days match the five gifts passed in, and isLandscape follows from the 1280
  // x 720 screen.
  EXPECT_EQ(Eval(R"(
      local gift = Resources.Load('Art/Gifts/coins', Texture)
      local claims = {}
      local panel = DailyBonusManager.Show({gift, gift, gift, gift, gift}, {gift}, {10}, 'Default',
                                           function(root) end, function(index, from) claims[#claims + 1] = from end)
      local function Hidden(member) return not pcall(function() panel[member] = panel[member] end) end
      return panel.LayerName, #panel.days, panel.isLandscape, Hidden('OnVideoPlayed'), Hidden('BoxOpenIndex'))"),
            "Default,5,true,true,true");
  // A script closes a panel it opened; what the panels keep to themselves stays out of its reach.
  EXPECT_EQ(Eval(R"(
      local album = LoadFromAlbumManager.Show(function() end, function() end, nil)
      local function Hidden(member) return not pcall(function() album[member] = album[member] end) end
      album:Close()
      return Hidden('loadText'), Hidden('OnClosed'), Hidden('mOrigin'))"),
            "true,true,true");
}

}  // namespace
}  // namespace plumwick::test
