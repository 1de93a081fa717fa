/*
 * Drives the promotion UI in a small scene of a camera and a canvas, with pictures and answers
 * coming from the loopback server. Tests add components under the canvas, step frames until
 * downloads land, tap or raise bridge events, and then read component state or the actions sent to
 * the desktop side. Downloads finish on their own time, so the tests poll with StepUntil instead
 * of counting frames. The later tests open the whole more-games page on data handed in through
 * Lua, with its pictures put in the cache beforehand.
 */
#include "bridge/bridge.h"
#include "bridge/store_services.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/camera.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/preferences.h"
#include "kiln/system/time.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/image.h"
#include "panels/gate/parent_control_script.h"
#include "promotion/entries/embeded_more_game_script.h"
#include "promotion/page/promote_ui_script.h"
#include "promotion/ui/promote_ui_manager.h"
#include "promotion_fixture.h"

namespace plumwick {
namespace {

using namespace testing;
using kiln::Ref;
using kiln::SceneObject;
using kiln::UiRect;
using kiln::Vector2;

// Adds the scene to the device fixture, whose constructor has already run by then, so the server
// is there to take the art route.
class PromotionUi : public PromotionTest {
 protected:
  PromotionUi() {
    kiln::Screen::SetSize(1280, 720);
    SceneObject::Create("Main Camera")->AddComponent<kiln::Camera>([](kiln::Camera& camera) {
      camera.Object().tag = kiln::Camera::kMainTag;
      camera.backgroundColor = kiln::Color(0.98f, 0.87f, 0.7f, 1);
    });
    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<kiln::Canvas>();
    canvas->AddComponent<kiln::CanvasScaler>();
    // Answers each picture url under /art/ with the same green square, so tests can make up names
    // there freely.
    server.On("/art/*", {.body = Png(256, 256, kiln::Color(0.45f, 0.8f, 0.3f, 1))});
  }

  Ref<SceneObject> Child(const std::string& name, Vector2 size, Vector2 position = {}) {
    const Ref<SceneObject> child = SceneObject::Create(name, &canvas->GetTransform());
    UiRect& rect = UiRect::Of(*child);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return child;
  }

  // Doubled braces come out of fmt::format as single ones, and {0} puts the one picture url in
  // both the high and the low icon.
  std::string EntryAnswer() const {
    return fmt::format(R"({{"act":1,"data":{{"appInfo":[{{"markType":"ad","roundAngle":40,"highIconUrl":"{0}",)"
                       R"("lowIconUrl":"{0}","appLaunchUrl":"market://jelly","appName":"Jelly"}}]}}}})",
                       server.Url("/art/jelly.png"));
  }

  // Taking the actions empties the queue, so a second call counts just what was sent since the
  // first, for whatever action. The space after the number keeps action 12 from matching "120
  // ...".
  size_t CountActions(int action) {
    size_t count = 0;
    for (const std::string& sent : DesktopSide::Get().TakeActions()) {
      count += sent.starts_with(std::to_string(action) + " ");
    }
    return count;
  }

  Ref<SceneObject> canvas;
};

TEST_F(PromotionUi, TheEntryShowsItsPromotedIconWithTheAdMarkAndOpensTheDialogOncePerTap) {
  server.On(kEntryPath, {.body = EntryAnswer()});
  // The entry is built only once the manager has its data, so the icon's download is all that is
  // left to wait for.
  ASSERT_TRUE(StepUntil([] { return PromoteManager::Instance()->isMoreGameEnabled(); }, 0.1));
  const Ref<SceneObject> entry = Child("Entry", {200, 200});
  entry->AddComponent<kiln::RawImage>();
  const Ref<EmbededMoreGameScript> script =
      entry->AddComponent<EmbededMoreGameScript>([](EmbededMoreGameScript& e) { e.IsShowAdCornerMark = true; });
  ASSERT_TRUE(StepUntil([&] { return script->mRawImage() && script->mRawImage()->texture; }, 0.05));
  EXPECT_EQ(script->mRawImage()->Radius, 40) << "the entry's own corners";
  ASSERT_TRUE(script->CornerMark());
  const UiRect& mark = script->CornerMark()->GetRect();
  EXPECT_EQ(mark.Size(), Vector2(60, 30)) << "three tenths of the icon, in the mark's proportions";
  EXPECT_EQ(mark.AnchoredPosition(), Vector2(-100, -100)) << "at the icon's bottom left";
  EXPECT_EQ(script->CornerMark()->cornerRadii, kiln::Vector4(15, 0, 0, 0)) << "only its bottom left is round";
  Step(2);
  Look("entry_icon.png");

  DesktopSide::Get().TakeActions();
  // Steps to the next multiple of 60 frames: at frame 130 it steps 50, to 180, and at 180 a full
  // 60. The two taps take four frames together, so both fall early in one block of sixty.
  Step(60 - kiln::Time::FrameCount() % 60);
  Tap(UiRect::Of(*entry));
  Tap(UiRect::Of(*entry));
  EXPECT_EQ(CountActions(ZNUtils::_ACTION_VOID_MOREGAME_SHOW_DIALOG), 1) << "the second tap waits for the re-arm";
}

TEST_F(PromotionUi, WithTheParentGateOnTheEntryOpensTheGateInsteadOfTheDialog) {
  Settings().IsParentControlEnable = true;
  const Ref<SceneObject> entry = Child("Entry", {200, 200});
  entry->AddComponent<EmbededMoreGameScript>();
  Step(3);
  // Drops what the entry sent while starting up; the count at the end is then about the tap alone.
  DesktopSide::Get().TakeActions();
  Step(60 - kiln::Time::FrameCount() % 60);
  Tap(UiRect::Of(*entry));
  Step(2);
  EXPECT_TRUE(SceneObject::FindOfType<ParentControlScript>()) << "the gate is up";
  EXPECT_EQ(CountActions(ZNUtils::_ACTION_VOID_MOREGAME_SHOW_DIALOG), 0) << "nothing opens before it is passed";
}

TEST_F(PromotionUi, BigButtonsHideWhileOtherPromotionShowsAndComeBackWhenNoneDoes) {
  // Comes before the first event is raised, so that the manager is already listening when the
  // banner shows.
  PromoteUIManager::InitCallback();
  const Ref<SceneObject> big = Child("Big", {200, 200});
  big->AddComponent<kiln::Image>();
  big->AddComponent<MoreGameBigButton>();
  Step(2);
  // Takes a pointer to the member, so one helper can raise whichever argument-free event it is
  // given.
  const auto raise = [](kiln::Event<> ZNUtils::BridgeEvents::*event) { (ZNUtils::Events().*event).Raise(); };
  raise(&ZNUtils::BridgeEvents::OnBannerShow);
  EXPECT_FALSE(big->IsActiveSelf()) << "banner and button";
  // The interstitial starts before the banner hides, so something shows throughout: one, two, one,
  // then none. A plain on/off flag would bring the button back at the banner's hide.
  raise(&ZNUtils::BridgeEvents::OnInterstitialStart);
  raise(&ZNUtils::BridgeEvents::OnBannerHide);
  EXPECT_FALSE(big->IsActiveSelf()) << "the interstitial still shows";
  raise(&ZNUtils::BridgeEvents::OnInterstitialStop);
  EXPECT_TRUE(big->IsActiveSelf());
  // The count is back at zero, yet isMoreGameCanShow stays false: the button's return does not set
  // that flag.
  EXPECT_EQ(Eval("return PromoteUIManager.showCount, PromoteUIManager.isMoreGameCanShow"), "0,false");
}

TEST_F(PromotionUi, OnAnotherChannelNothingIsEverHidden) {
  // Replaces the GOOGLE_PLAY reply given by the fixture's constructor, before the manager or the
  // button is set up.
  SetUpDevice("huawei");
  PromoteUIManager::InitCallback();
  const Ref<SceneObject> big = Child("Big", {200, 200});
  big->AddComponent<MoreGameBigButton>();
  Step(2);
  ZNUtils::Events().OnBannerShow.Raise();
  EXPECT_TRUE(big->IsActiveSelf());
}

TEST_F(PromotionUi, AWebImageStartsAfreshForEachUrlAndShowsNoLateAnswer) {
  // The held answer stays back until Release, which lets the test decide that it comes after the
  // second picture.
  server.On("/slow.png", {.body = Png(128, 128, kiln::Color(1, 0, 0, 1)), .isHeld = true});
  const Ref<WebImage> image = Child("Picture", {200, 200})->AddComponent<WebImage>();
  image->url = server.Url("/slow.png");
  // The first download has to be under way before the url changes; otherwise there would be no
  // late answer to ignore.
  ASSERT_TRUE(AwaitRequests("/slow.png", 1));
  image->url = server.Url("/art/b.png");
  ASSERT_TRUE(StepUntil([&] { return image->texture != nullptr; }, 0.05));
  // Holding the pointer keeps this texture alive, so a later one cannot reuse its address and pass
  // for it in the comparisons below.
  const std::shared_ptr<kiln::Texture> shown = image->texture;
  server.Release();
  // Gives the released answer two seconds of game time in which it could wrongly replace the
  // picture.
  Advance(2);
  EXPECT_EQ(image->texture, shown) << "the answer for the old url came too late";

  image->url = server.Url("/art/c.png");
  ASSERT_TRUE(StepUntil([&] { return image->texture != shown; }, 0.05)) << "a success does not end the downloads";
  EXPECT_THAT(server.Requests("/art/c.png"), SizeIs(1));
  EXPECT_TRUE(StepUntil([&] { return server.ConnectionCount() == 0; })) << "the held answer has been given up";
}

TEST_F(PromotionUi, TheRoundedMeshKeepsItsCornersWithinTheRectangle) {
  const Ref<RoundCornerRawImage> image = Child("Rounded", {60, 40})->AddComponent<RoundCornerRawImage>();
  // The rectangle is 60 by 40, so a radius of 50 has to come down to 20, half the shorter side.
  // That puts the top right corner's centre at (30 - 20, 20 - 20) = (10, 0).
  image->Radius = 50;
  image->TriangleNum = 25;
  const kiln::UiMesh& mesh = image->CurrentMesh();
  // Three quads are 6 triangles and four corners of 20 are 80, so 86 triangles and 258 indices;
  // the 25 asked for would have given 318.
  EXPECT_EQ(mesh.indices.size(), 3 * (6 + 4 * 20)) << "three quads, and fans of at most 20 triangles";
  float farthest = 0;
  for (const kiln::UiVertex& vertex : mesh.vertices) {
    // The rectangle is centred on the origin, so its edges lie at 30 and 20; the extra thousandth
    // allows for float rounding.
    EXPECT_LE(std::abs(vertex.position.x), 30.001f);
    EXPECT_LE(std::abs(vertex.position.y), 20.001f);
    // The top right corner's fan turns about (10, 0).
    if (vertex.position.x >= 10 && vertex.position.y >= 0) {
      farthest = std::max(farthest, glm::length(vertex.position - Vector2(10, 0)));
    }
  }
  EXPECT_NEAR(farthest, 20, 0.01) << "a radius of 20, half the height";
}

TEST_F(PromotionUi, PicturesOfTwoUrlsWithOneNameKeepTheirOwnFilesAndAFailedOneCanBeAskedAgain) {
  // The paths differ only in their folder, so a cache that named files by the last part of the url
  // would mix red with blue.
  server.On("/a/icon.png", {.body = Png(128, 128, kiln::Color(1, 0, 0, 1))});
  server.On("/b/icon.png", {.body = Png(128, 128, kiln::Color(0, 0, 1, 1))});
  // The first request for this url fails, and the later ones get the green picture from the route
  // below.
  server.Once("/c/icon.png", {.status = 503});
  server.On("/c/icon.png", {.body = Png(128, 128, kiln::Color(0, 1, 0, 1))});
  const Ref<PromoteManager> manager = PromoteManager::Instance();
  for (const char* path : {"/a/icon.png", "/b/icon.png", "/c/icon.png"}) manager->GetTexture(server.Url(path));
  ASSERT_TRUE(StepUntil([&] { return manager->ImageCache().Entries().size() == 2; }, 0.05));
  // Two entries say nothing about the third picture. Its failed download must have ended before
  // the url is asked for again, as a url still downloading is not fetched a second time.
  ASSERT_TRUE(StepUntil([&] { return !manager->ImageCache().IsDownloading(server.Url("/c/icon.png")); }, 0.05));
  TakeErrors();
  // Reads the pixel from the file on disk, not from a texture in memory, so two urls sharing one
  // file would show. The lookup is not checked, so the url must already have an entry; the wait
  // above sees to that for the first two.
  const auto pictureOf = [&](const char* path) {
    const std::string file = manager->ImageCache().Entries().find(server.Url(path))->second;
    return kiln::Texture::Decode(kiln::ReadFile(file), true)->GetPixel(5, 5);
  };
  EXPECT_EQ(pictureOf("/a/icon.png"), kiln::Color(1, 0, 0, 1));
  EXPECT_EQ(pictureOf("/b/icon.png"), kiln::Color(0, 0, 1, 1));
  const auto red = manager->GetTexture(server.Url("/a/icon.png"));
  ASSERT_TRUE(red);

  // This call finds nothing and starts the new download; the polling below then picks up its
  // result.
  EXPECT_FALSE(manager->GetTexture(server.Url("/c/icon.png"))) << "asked again after its failure";
  ASSERT_TRUE(StepUntil([&] { return manager->GetTexture(server.Url("/c/icon.png")) != nullptr; }, 0.05));

  // Urls with ".." segments or a "|" are handed in as if just fetched. Whatever gets recorded for
  // them must still have a path that begins with the cache's folder.
  manager->OnTextureFetched(red, "http://x/../../escape.png", false);
  manager->OnTextureFetched(red, "http://x/a|b.png", false);
  for (const auto& [url, path] : manager->ImageCache().Entries()) {
    EXPECT_THAT(path, StartsWith(PromoteImageCache::Folder() + "/")) << url;
  }
  // A fresh manager after the restart has to work from the saved preferences, so the check below
  // looks at what outlives the process state.
  RestartDevice();
  PromoteManager::Instance();
  Step();
  EXPECT_THAT(kiln::Preferences::GetString(PromoteManager::CACHE_KEY), Not(HasSubstr("a|b"))) << "kept out of the map";
}

TEST_F(PromotionUi, APictureCachedADayAgoIsStillShownAndOneOfTwentyFiveHoursIsFetchedAgain) {
  // The age is the file's, measured on the calendar: put both at the system's time.
  const auto systemNow = std::chrono::system_clock::now();
  kiln::Calendar::Set(kiln::DateTime::FromSeconds(std::chrono::system_clock::to_time_t(systemNow)), 0);
  const Ref<PromoteManager> manager = PromoteManager::Instance();
  const std::string url = server.Url("/art/old.png");
  manager->OnTextureFetched(kiln::Texture::Decode(Png(128, 128, kiln::Color::White()), true), url, false);
  const std::string file = manager->ImageCache().Entries().find(url)->second;
  // Moves the file's write time back by that many hours, which ages the picture without waiting or
  // touching the manager.
  const auto age = [&](int hours) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours));
  };
  // 23 and 25 hours lie on either side of the 24 hours that PromoteConst.CACHE_DATA_HOURS gives.
  age(23);
  EXPECT_TRUE(manager->GetTexture(url));
  EXPECT_THAT(server.Requests("/art/old.png"), IsEmpty());
  age(25);
  // The expired picture is not handed out; this call starts its download. The second call finds
  // that download running and adds none, which the request count at the end confirms.
  EXPECT_FALSE(manager->GetTexture(url));
  EXPECT_FALSE(manager->GetTexture(url)) << "one download at a time";
  ASSERT_TRUE(AwaitRequests("/art/old.png", 1));
  ASSERT_TRUE(StepUntil([&] { return !manager->ImageCache().IsDownloading(url); }, 0.05));
  EXPECT_TRUE(manager->GetTexture(url)) << "the new download's file is fresh";
  EXPECT_THAT(server.Requests("/art/old.png"), SizeIs(1));
}

// Opens the real page prefab on the scene above. GiveData has to run before OpenPage in a test
// that wants banners and rows; without it the page falls back to its defaults.
class MoreGamesPage : public PromotionUi {
 protected:
  /// Page data put in by the test, as a script would: three banners and two rows, their pictures already cached.
  void GiveData() {
    // The Lua text goes through fmt::format, so {0} becomes the server's address and a literal
    // brace in the script would have to be doubled. Lists are filled from index 1, as Lua counts.
    Eval(fmt::format(R"lua(
      local page = MoreGameDataModel()
      for i = 1, 3 do
        local banner = BannerItem() banner.appName = 'App ' .. i banner.banPic = '{0}/art/banner' .. i .. '.png'
        banner.icon = '{0}/art/icon' .. i .. '.png' banner.launchUrl = 'market://app' .. i
        page.appBannerData[i] = banner
      end
      for i = 1, 2 do
        local row = TableItem() row.appName = 'Game ' .. i row.desc = 'A game to play' row.icon = '{0}/art/icon' .. i .. '.png'
        row.launchUrl = 'market://game' .. i
        page.appTableData[i] = row
      end
      PromoteManager.mMoreGameData = page)lua",
                     server.Url()));
    const Ref<PromoteManager> manager = PromoteManager::Instance();
    // Puts in banner1 to banner3 and icon1 to icon3. The two rows use icon1 and icon2, so they are
    // covered as well and the page need not wait for downloads.
    for (int i = 1; i <= 3; ++i) {
      for (const char* kind : {"banner", "icon"}) {
        manager->OnTextureFetched(kiln::Texture::Decode(Png(540, 200, kiln::Color(0.32f * i, 0.7f, 0.97f / i, 1))),
                                  server.Url(fmt::format("/art/{}{}.png", kind, i)), false);
      }
    }
  }

  Ref<PromoteUIScript> OpenPage() {
    const Ref<SceneObject> page = kiln::Instantiate(*kiln::Resources::Load<SceneObject>("MoreGamePage"));
    // The new page gets one frame before its script is driven, and another after OpenP1 so that
    // the first view is up when the caller goes on.
    Step();
    const Ref<PromoteUIScript> script = page->GetComponent<PromoteUIScript>();
    script->OpenP1(false);
    Step();
    return script;
  }
};

TEST_F(MoreGamesPage, WithoutDataTheButtonOpensItsDefaultLink) {
  const Ref<PromoteUIScript> page = OpenPage();
  ASSERT_TRUE(page->MoreGameButton());
  page->MoreGameButton()->DefaultURL = "market://developer";
  // Drops what opening the page sent, so the link found below can come only from the click.
  DesktopSide::Get().TakeActions();
  page->MoreGameButton()->OnClick();
  EXPECT_THAT(DesktopSide::Get().TakeActions(), Contains(HasSubstr("market://developer")));
  page->OnClickMoreGame();
  // Four seconds outlast the three-second turn, so the turning is tried with no banners at all.
  Advance(4);
  EXPECT_TRUE(page->P2->Object().IsActiveSelf()) << "an empty second view, which turns no banner";
}

TEST_F(MoreGamesPage, TheSecondViewShowsTheGivenDataAndTurnsItsBannersEveryThreeSeconds) {
  GiveData();
  const Ref<PromoteUIScript> page = OpenPage();
  page->MoreGameButton()->OnClick();
  Advance(1.2);
  ASSERT_EQ(page->Banners().size(), 3);
  ASSERT_EQ(page->Tables().size(), 2);
  const float width = page->P2->Size().x;
  // The banner's height follows the view's width at 2.7 to 1: a width of 1280, for instance, gives
  // about 474.07.
  EXPECT_NEAR(page->bannerHeight, width / 2.7f, 0.01);
  EXPECT_EQ(page->bannerRoot->GetTransform().ChildCount(), 3);
  // The table starts one banner height down, directly under the banners.
  EXPECT_EQ(page->tableRoot->AnchoredPosition(), Vector2(0, -page->bannerHeight));
  Step(2);
  Look("more_games_page.png");

  std::vector<int> pages;
  for (int turn = 0; turn < 4; ++turn) {
    // The extra 0.05 seconds carry each advance past one turn. Four of them add up to just 0.2,
    // too little for a further turn, so the pages go 1, 2, back to 0, then 1.
    Advance(3.05);
    pages.push_back(page->PageView()->CurrentPage());
  }
  EXPECT_THAT(pages, ElementsAre(1, 2, 0, 1));

  page->CloseAll();
  // Closing takes time; the views are checked only after it has had 1.2 seconds to finish.
  Advance(1.2);
  EXPECT_FALSE(page->P2->Object().IsActiveSelf());
  EXPECT_FALSE(page->MoreGameButton()->Object().IsActiveSelf());
}

}  // namespace
}  // namespace plumwick
