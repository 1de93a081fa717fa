/*
 * Plays the daily bonus through its five day gifts, the box that follows them, and the videos that
 * give one gift more. Progress lives in the preferences: BONUS_KEY holds the index of the last day
 * claimed, and a stored date stops a second claim on the same date. A test therefore sets the
 * calendar and the key first, then shows the panel, lets time pass and taps. The fixture's
 * callbacks record claims, videos, loot and closings, which the test compares with what it
 * expects. The page tests run one check over both the days page and the box page.
 */
#include "bridge/ads.h"
#include "core/text/i18n.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/renderers/renderer.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/system/calendar.h"
#include "kiln/system/preferences.h"
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/text/font.h"
#include "panel_test.h"
#include "panels/bonus/daily_bonus_manager.h"

namespace plumwick::test {
namespace {

using kiln::Ref;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

using Claim = std::pair<int, int>;
// The claim callback gives its source as an int, so the enumerators are converted once here to be
// compared with the recorded pairs.
constexpr int kDay = static_cast<int>(ClaimFrom::Day), kDayMore = static_cast<int>(ClaimFrom::DayMore),
              kBox = static_cast<int>(ClaimFrom::Box), kBoxMore = static_cast<int>(ClaimFrom::BoxMore);

// The records belong to the fixture and not to a panel, so they add up over all the panels that
// one test shows. A test that wants one panel's claims alone clears `claims` first.
class DailyBonusTest : public PanelTest {
 protected:
  // Videos succeed unless a test says otherwise. The order of the names matters: Show takes gifts
  // 0 to 4 for the days and gifts 5 and 6 for the box.
  DailyBonusTest() {
    DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kSucceed;
    SetDate(1);
    const char* names[] = {"coins", "lollipop", "balloons", "cupcake", "crown", "teddy", "present_blue"};
    for (const char* name : names)
      gifts.push_back(kiln::Resources::Load<kiln::Texture>(std::string("Art/Gifts/") + name));
  }

  // Only the day changes, within March 2026, so it must lie between 1 and 31.
  static void SetDate(int day) { kiln::Calendar::Set({2026, 3, day, 10, 0, 0}); }

  // The coins {30, 0} run parallel to the two box gifts: the first comes with 30 coins, the second
  // with none. The result is null when the manager refuses to show a panel, which is why the hooks
  // are set only after a check.
  Ref<DailyBonusMainScript> Show() {
    const Ref<DailyBonusMainScript> panel = DailyBonusManager::Show(
        {gifts.begin(), gifts.begin() + 5}, {gifts[5], gifts[6]}, {30, 0}, "Default", nullptr,
        [this](int index, int from) { claims.emplace_back(index, from); }, true, [this] { ++closes; });
    if (panel) {
      // Keeps the texture of the gift handed over, or null if the graphic is not a RawImage.
      panel->DoGiftToLoot = [this](Ref<kiln::Graphic> gift) {
        const auto* picture = dynamic_cast<const kiln::RawImage*>(gift.Get());
        loot = picture ? picture->texture : nullptr;
      };
      // Writes a video as kind/index with + for unlocked and - for not: kind 1, index 2, not
      // unlocked gives "1/2-".
      panel->OnVideoPlayedCallback = [this](int kind, int index, bool unlocked) {
        videos.push_back(std::to_string(kind) + "/" + std::to_string(index) + (unlocked ? "+" : "-"));
      };
    }
    return panel;
  }

  /// Plays the reward video that the panel's one-more button asks for.
  void WatchVideo(const Ref<kiln::Image>& button) {
    // The wait outlasts the ad by half a second, so its outcome has arrived on return. That
    // outcome is DesktopSide's rewardVideo, to be set before this call.
    Tap(button);
    Advance(DesktopSide::Get().adSeconds + 0.5);
  }

  std::vector<std::shared_ptr<kiln::Texture>> gifts;
  std::vector<Claim> claims;
  std::vector<std::string> videos;
  std::shared_ptr<kiln::Texture> loot;
  int closes = 0;
};

TEST_F(DailyBonusTest, FiveDaysAreClaimedOneADayAndThenTheBoxOpensOnce) {
  for (int day = 0; day < 5; ++day) {
    // The five claims fall on the 1st, 3rd, 5th, 7th and 9th.
    SetDate(1 + 2 * day);  // a day without a claim only delays the next
    claims.clear();
    Ref<DailyBonusMainScript> panel = Show();
    ASSERT_TRUE(panel) << "day " << day;
    Advance(2);
    // On day 2, for example, cells 0 and 1 are Got, cell 2 is PreGot, and cells 3 and 4 are
    // Normal.
    for (int cell = 0; cell < 5; ++cell)
      EXPECT_EQ(panel->days[cell]->State(), cell < day    ? ItemState::Got
                                            : cell == day ? ItemState::PreGot
                                                          : ItemState::Normal);
    // The last day has no later cell to tap, hence the bound.
    if (day + 1 < 5) Tap(panel->days[day + 1]->blockBg);  // a later day only shakes
    // The second tap finds the gift already claimed and must not add another pair to `claims`.
    Tap(panel->days[day]->blockBg);
    Tap(panel->days[day]->blockBg);
    EXPECT_THAT(claims, ElementsAre(Pair(day, kDay)));
    Advance(4);
    // The first four days leave the panel open until its close button is tapped. The fifth closes
    // it unasked.
    if (day < 4) {
      ASSERT_TRUE(panel);
      Tap(panel->closeBtn);
      Advance(3.5);
    }
    EXPECT_FALSE(panel) << "closed on day " << day;
    EXPECT_EQ(closes, day + 1);
    EXPECT_EQ(loot, gifts[day]) << "the gift that was shown goes to the owner";
    // The claim stored today's date, so a second Show on that date gives null and logs why.
    EXPECT_FALSE(Show()) << "once a day";
    EXPECT_THAT(Logged().back(), HasSubstr("daily gift NOT ready for claim !"));
  }

  // The key now stands at 4, all five days claimed, so a new date opens the box page in place of
  // the days.
  SetDate(20);
  claims.clear();
  const Ref<DailyBonusMainScript> box = Show();
  ASSERT_TRUE(box);
  Advance(3);
  EXPECT_TRUE(box->boxPanel->IsActiveSelf());
  Tap(box->boxAnim);
  Advance(0.5);
  // Two more taps on a box that is already opening must not claim again.
  Tap(box->boxAnim);
  Tap(box->boxAnim);
  Advance(3);
  EXPECT_THAT(claims, ElementsAre(Pair(0, kBox))) << "one box a day";
  EXPECT_EQ(box->giftItem->texture, gifts[5]);
  EXPECT_EQ(box->boxCoinText->text, "+ 30");

  WatchVideo(box->boxGetMoreBtn);
  Advance(4);
  // The video's gift is reported with the next box index, 1, and with its own source.
  EXPECT_THAT(claims, ElementsAre(Pair(0, kBox), Pair(1, kBoxMore)));
  EXPECT_EQ(box->giftItem->texture, gifts[6]) << "the next box gift";
  // The second box gift has 0 coins, and for that the text is hidden and not shown as "+ 0".
  EXPECT_FALSE(box->boxCoinText->Object().IsActiveSelf()) << "no coins";
  // Box claims leave the key at 4, the index of the last day, so the box page stays the one to
  // open.
  EXPECT_EQ(kiln::Preferences::GetInt(DailyBonusConst::BONUS_KEY), 4);
}

TEST_F(DailyBonusTest, VideosClaimTheNextDaysUntilTheFifthClosesThePanel) {
  // A key of 1 means that days 0 and 1 are claimed, so cell 2 is today's.
  kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, 1);
  const Ref<DailyBonusMainScript> panel = Show();
  ASSERT_TRUE(panel);
  Advance(2);
  const Ref<SortLayerHelperScript> sparkles = panel->days[2]->giftDay;
  ASSERT_TRUE(sparkles && sparkles->Object().IsActiveSelf()) << "today's cell sparkles";
  ASSERT_FALSE(sparkles->renderers.empty());
  for (const Ref<kiln::Renderer>& renderer : sparkles->renderers) EXPECT_EQ(renderer->sortingOrder, 50);
  Tap(panel->days[2]->blockBg);
  EXPECT_FALSE(sparkles->Object().IsActiveSelf());
  Advance(4);

  // The failing video comes first, while the key is 2, to show that it is reported but moves
  // nothing on.
  DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kFail;
  WatchVideo(panel->getMoreBtn);
  EXPECT_THAT(videos, ElementsAre("1/2-"));
  EXPECT_EQ(DailyBonusConst::GotDayInx(), 2) << "no reward, no day";

  DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kSucceed;
  // A video that was asked for under another key still reaches the panel's callback, as "3/0+",
  // but must leave the claimed day alone.
  ZNUtils::PlayGetFreeRewardVideo("someone else's");
  Advance(2);
  EXPECT_THAT(videos, ElementsAre("1/2-", "3/0+"));
  EXPECT_EQ(DailyBonusConst::GotDayInx(), 2) << "another key's video claims nothing";

  // Two videos in a row claim days 3 and 4. The second wait is longer because the fifth day also
  // closes the panel.
  WatchVideo(panel->getMoreBtn);
  Advance(4);
  WatchVideo(panel->getMoreBtn);
  Advance(6);
  EXPECT_THAT(claims, ElementsAre(Pair(2, kDay), Pair(3, kDayMore), Pair(4, kDayMore)));
  EXPECT_FALSE(panel) << "the fifth day closes it";
  EXPECT_EQ(loot, gifts[4]) << "the fifth day's gift is handed on";
  EXPECT_EQ(closes, 1);
}

/// How opaque the graphic shows, with the groups that it lies in.
float ShownAlpha(const kiln::Graphic& graphic) {
  // Multiplies the graphic's own alpha by that of each enabled group from its own object up to the
  // root. An alpha of 1 in a group at 0.5, itself in a group at 0.1, shows at 0.05. A disabled
  // group changes nothing.
  float alpha = graphic.color.a;
  for (const kiln::Transform* at = &graphic.GetTransform(); at; at = at->Parent().Get())
    for (const Ref<kiln::CanvasGroup>& group : at->Object().GetComponents<kiln::CanvasGroup>())
      if (group->IsEnabled()) alpha *= group->alpha;
  return alpha;
}

/// The two pages: how many days were claimed before the day that opens each, and its parts.
struct Page {
  const char* name;
  int claimedDays;
  std::function<Ref<kiln::Image>(const DailyBonusMainScript&)> more;
  std::function<Ref<kiln::Text>(const DailyBonusMainScript&)> status;
  std::function<Ref<kiln::Graphic>(const DailyBonusMainScript&)> close;
  std::function<Ref<kiln::SceneObject>(const DailyBonusMainScript&)> root;
};

// The parts are given as functions because each test opens a new panel and must look them up in
// that one.
const Page kPages[] = {
    {"days", 0, [](const DailyBonusMainScript& p) { return p.getMoreBtn; },
     [](const DailyBonusMainScript& p) { return p.btnText; }, [](const DailyBonusMainScript& p) { return p.closeBtn; },
     [](const DailyBonusMainScript& p) { return Ref<kiln::SceneObject>(&p.dayPanel->Object()); }},
    {"box", 5, [](const DailyBonusMainScript& p) { return p.boxGetMoreBtn; },
     [](const DailyBonusMainScript& p) { return p.boxBtnText; },
     [](const DailyBonusMainScript& p) { return p.boxCloseBtn; },
     [](const DailyBonusMainScript& p) { return p.boxPanel; }},
};

class DailyBonusPageTest : public DailyBonusTest {
 protected:
  /// Opens the page and claims its gift, up to where it offers a video for another.
  Ref<DailyBonusMainScript> Present(const Page& page) {
    // The days page gets the 1st and a key of -1, which is nothing claimed. The box page gets the
    // 11th and a key of 4. The dates differ, so the claim made on the first page does not block
    // the second within one test.
    SetDate(1 + 2 * page.claimedDays);
    kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, page.claimedDays - 1);
    const Ref<DailyBonusMainScript> panel = Show();
    if (!panel) return panel;
    Advance(3);
    // `days` has cells 0 to 4 only, so a count of 5 has no cell to tap and means the box.
    if (page.claimedDays < 5)
      Tap(panel->days[page.claimedDays]->blockBg);
    else
      Tap(panel->boxAnim);
    Advance(4);
    return panel;
  }
};

TEST_F(DailyBonusPageTest, WithNoVideoReadyEitherPagesButtonSaysConnectingAndStandsStill) {
  DesktopSide::Get().rewardVideo = DesktopSide::Outcome::kUnavailable;
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    const Ref<DailyBonusMainScript> panel = Present(page);
    ASSERT_TRUE(panel);
    const Ref<kiln::Image> more = page.more(*panel);
    ASSERT_TRUE(more->Object().IsActiveInHierarchy());
    EXPECT_EQ(page.status(*panel)->text, "Connecting...");
    // A set keeps each different scale once: a button that stands still leaves one entry after 20
    // frames, a pulsing one leaves several.
    std::set<float> scales;
    for (int frame = 0; frame < 20; ++frame) {
      Step();
      scales.insert(more->GetTransform().LocalScale().x);
    }
    EXPECT_EQ(scales.size(), 1u) << "no pulse while it connects";
    // The panel is removed directly and not closed, and a frame passes before the next page opens
    // its own.
    panel->Object().Destroy();
    Step();
  }
}

TEST_F(DailyBonusPageTest, EitherPageFadesWholeAsThePanelCloses) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    const Ref<DailyBonusMainScript> panel = Present(page);
    ASSERT_TRUE(panel);
    const Ref<kiln::SceneObject> root = page.root(*panel);
    // The graphics are collected before the close begins, so that each one shown at that time is
    // checked for fading.
    const std::vector<Ref<kiln::Graphic>> shown = root->GetComponentsInChildren<kiln::Graphic>();
    ASSERT_GT(shown.size(), 5u);
    Tap(page.close(*panel));
    // At 0.9 seconds the panel must still exist and yet be invisible. A part outside the fading
    // groups would show up here at its full alpha.
    Advance(0.9);
    ASSERT_TRUE(panel) << "still closing";
    for (const Ref<kiln::Graphic>& graphic : shown)
      EXPECT_LT(ShownAlpha(*graphic), 0.01f) << graphic->Object().Name() << " of the " << page.name << " page";
    Advance(3);
    EXPECT_FALSE(panel);
  }
  EXPECT_EQ(closes, 2);
}

TEST_F(DailyBonusTest, ListsThatCannotMakeAPanelAreRefused) {
  // The lists need five day gifts, at least one box gift and a coin count for each box gift. These
  // calls break one rule each: four days, no box gifts, and two box gifts with one count.
  EXPECT_FALSE(
      DailyBonusManager::Show({gifts.begin(), gifts.begin() + 4}, {gifts[5]}, {1}, "Default", nullptr, nullptr));
  EXPECT_FALSE(DailyBonusManager::Show({gifts.begin(), gifts.begin() + 5}, {}, {}, "Default", nullptr, nullptr));
  EXPECT_FALSE(DailyBonusManager::Show({gifts.begin(), gifts.begin() + 5}, {gifts[5], gifts[6]}, {1}, "Default",
                                       nullptr, nullptr));
  EXPECT_EQ(TakeErrors().size(), 3u);

  // An index of 9 lies past the last day, 4. It is cut back to 4, which reads as all days claimed
  // and opens the box page.
  kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, 9);
  const Ref<DailyBonusMainScript> panel = Show();
  ASSERT_TRUE(panel);
  EXPECT_EQ(kiln::Preferences::GetInt(DailyBonusConst::BONUS_KEY), 4) << "brought back into its range";
  Advance(3);
  EXPECT_TRUE(panel->boxPanel->IsActiveSelf());
}

TEST_F(DailyBonusTest, APanelWithNoCameraToDrawItSaysSo) {
  // DestroyNow takes the camera away at once, before Show looks for one. The panel is still made,
  // and only the log tells of the lack.
  kiln::SceneObject::Find("Main Camera")->DestroyNow();
  ASSERT_TRUE(Show());
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("The daily bonus has no camera")));
}

TEST_F(DailyBonusTest, DatesAreStoredWithoutLeadingZerosAndAnyOtherDateIsClaimable) {
  // A month and a day of one digit each show that neither is padded.
  kiln::Calendar::Set({2025, 3, 9, 8, 0, 0});
  DailyBonusConst::SetItemGot();
  EXPECT_EQ(kiln::Preferences::GetString(DailyBonusConst::BONUS_CLAIM_DATE), "2025-3-9");
  EXPECT_FALSE(DailyBonusConst::IsShouldClaimed());
  // The stored date is the 9th and today becomes the 8th: the dates are compared for being
  // different, not for being later.
  kiln::Calendar::Set({2025, 3, 8, 8, 0, 0});
  EXPECT_TRUE(DailyBonusConst::IsShouldClaimed()) << "an earlier day counts too";
  kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, 3);
  // With the key at 3, the next day to claim is index 4. With the key at 2 below, it is index 3,
  // which is yellow where the fifth is pink.
  EXPECT_EQ(DailyBonusConst::GetItemState(4), ItemState::PreGot);
  EXPECT_EQ(DailyBonusConst::GetNameOfDayColor(4), DailyBonusConst::PinkText) << "the fifth day stays pink";
  kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, 2);
  EXPECT_EQ(DailyBonusConst::GetNameOfDayColor(3), DailyBonusConst::YellowText);
}

}  // namespace
}  // namespace plumwick::test

namespace plumwick::test {
namespace {

TEST_F(DailyBonusTest, TitlesTakeTheFontOfTheLanguage) {
  SetChinese(false);
  const std::shared_ptr<kiln::Font> english = DailyBonusConst::GetFont();
  ASSERT_TRUE(english);
  EXPECT_EQ(DailyBonusConst::GetFont(), english) << "kept while the language stays";
  SetChinese(true);
  I18N::Get("LOADING");
  EXPECT_NE(DailyBonusConst::GetFont(), english);
  EXPECT_EQ(DailyBonusConst::PanelTitle(), "每日登录奖励");
  EXPECT_EQ(DailyBonusConst::GetSoundName(DailyBonusConst::AUDIO_COME_TOMORROW), "Chinese/Nuvie_001");
}

}  // namespace
}  // namespace plumwick::test

namespace plumwick::test {
namespace {

TEST_F(DailyBonusTest, TheFingerBlinksAtTodaysGiftUntilItIsTapped) {
  const Ref<DailyBonusMainScript> panel = Show();
  ASSERT_TRUE(panel);
  const Ref<kiln::UiSkeleton> finger = panel->fingerHint->graphic;
  Advance(2);
  EXPECT_FALSE(finger->IsEnabled()) << "no target at the first show phase";
  // Two seconds have already passed, so this lands 0.1 seconds into the second show phase.
  Advance(FingerHintScript::SHOWTIME + FingerHintScript::HIDETIME - 2 + 0.1);
  EXPECT_TRUE(finger->IsEnabled()) << "shown at the next";
  // The finger stands off the gift by (0.3, -0.4), a distance of 0.5. Only the distance is
  // checked, not the direction.
  EXPECT_NEAR(
      glm::distance(panel->fingerHint->GetTransform().Position(), panel->days[0]->item->GetTransform().Position()),
      glm::length(kiln::Vector3(0.3f, -0.4f, 0)), 1e-3f);
  Advance(FingerHintScript::SHOWTIME);
  EXPECT_FALSE(finger->IsEnabled()) << "and hidden between";
  Tap(panel->days[0]->blockBg);
  EXPECT_FALSE(panel->fingerHint->IsShowable()) << "put away once the gift is claimed";
}

}  // namespace
}  // namespace plumwick::test
