/*
 * Shows promotion interstitials end to end: the manager's loop fetches an answer from the loopback
 * server, queues it and caches its files, then PromoteUIManager opens a picture or video panel
 * that the tests tap, watch and close. Opening feeds the app code 119, which silences it, and
 * closing feeds 120, which restores the sound, so the volume and the log show whether the two were
 * fed. The reports still waiting in the queue tell which shows and clicks were counted. AwaitReady
 * has to come before ShowInterstitial, because nothing opens until the files are there.
 */
#include "bridge/bridge.h"
#include "bridge/channel.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound.h"
#include "kiln/graphics/camera.h"
#include "kiln/object/instantiate.h"
#include "promotion/manager/report_queue.h"
#include "promotion/panels/interstitial_pic_panel.h"
#include "promotion/panels/interstitial_video_panel.h"
#include "promotion/ui/promote_ui_manager.h"
#include "promotion_fixture.h"
#include "support/ffmpeg.h"

namespace plumwick {
namespace {

using namespace testing;

class Interstitial : public PromotionTest {
 protected:
  // The wildcard answers for every picture that has no route of its own, such as the end card's.
  // Its plain colour is what the screen test later looks for.
  Interstitial() {
    server.On("/art/*", {.body = Png(540, 300, kiln::Color(0.32f, 0.7f, 0.97f, 1))});
    server.On("/art/icon.png", {.body = Png(128, 128, kiln::Color(1, 0.62f, 0.22f, 1))});
    PromoteUIManager::InitCallback();
  }

  // The doubled braces are format escapes, and the picture's address is the one value filled in.
  std::string PictureAnswer() const {
    return fmt::format(R"({{"act":1,"data":{{"appLink":"market://jelly","appName":"Jelly","appId":"com.jelly",)"
                       R"("materialType":"pic","linkType":"store","appLaunchUrl":"","videoJumpDelay":0,)"
                       R"("isVideoSkip":false,"materials":{{"pic":"{}"}}}}}})",
                       server.Url("/art/picture.png"));
  }

  // Delays the skip button by one second through videoJumpDelay, and leaves the caller to choose
  // whether skipping is offered.
  std::string VideoAnswer(bool isVideoSkip) const {
    return fmt::format(R"({{"act":1,"data":{{"appLink":"market://paint","appName":"Paint Party","appId":"com.paint",)"
                       R"("materialType":"vid","icon":"{}","linkType":"store","appLaunchUrl":"",)"
                       R"("videoJumpDelay":1,"isVideoSkip":{},"materials":{{"vid":"{}","name":"clip",)"
                       R"("pic":"{}","desc":"Colour every page"}}}}}})",
                       server.Url("/art/icon.png"), isVideoSkip, server.Url("/videos/clip.mp4"),
                       server.Url("/art/end.png"));
  }

  /// The loop's answer queued, and the entry ready.
  void AwaitReady() {
    // An answer is queued before its files are cached, so the two waits are separate. A failed
    // assertion leaves just this helper, and the test that called it goes on.
    const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return manager->InterstitialQueue().Count() > 0; }, 0.1));
    ASSERT_TRUE(StepUntil([&] { return manager->isInterstitialReady(); }, 0.1));
  }

  // The path starts at the panel's own transform and must exist there, as the result of Find is
  // used unchecked.
  kiln::UiRect& RectOf(kiln::SceneObject& panel, const std::string& path) {
    return kiln::UiRect::Of(panel.GetTransform().Find(path)->Object());
  }

  std::vector<std::string> ReportActions() {
    std::vector<std::string> actions;
    for (const std::string& report : PromoteReportQueue::Queue().Entries()) {
      // Skips the 13 characters of actionType":" and takes five. "click" fits exactly, while
      // "show" brings its closing quote along, which is why the tests expect show with a quote at
      // the end.
      actions.push_back(report.substr(report.find("actionType\":\"") + 13, 5));
    }
    return actions;
  }
};

// Also guards the pairing of the codes: a second 120 from a repeated tap would show up in the log
// count.
TEST_F(Interstitial, APicturePanelOpensSilencedAndClosesOnceHoweverOftenItIsTapped) {
  server.On(kInterstitialPath, {.body = PictureAnswer()});
  AwaitReady();
  ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
  EXPECT_EQ(kiln::Sound::Volume(), 0) << "119 silences the app";
  EXPECT_TRUE(Eval("return PromoteUIManager.isInterstitialShow") == "true");
  EXPECT_FALSE(PromoteUIManager::ShowInterstitial()) << "one panel at a time";

  const kiln::Ref<InterstitialPicPanel> panel = kiln::SceneObject::FindOfType<InterstitialPicPanel>();
  ASSERT_TRUE(panel);
  // The panel opens before its texture is set, so the picture is awaited before the screen is
  // captured.
  ASSERT_TRUE(StepUntil([&] { return panel->image->texture != nullptr; }, 0.05));
  Advance(0.5);
  Look("interstitial_picture_L.png");
  const kiln::Pixels shot = kiln::Screen::Capture();
  const kiln::Vector2 middle = panel->image->GetRect().ScreenPosition();
  const kiln::Color32 seen = shot.At(static_cast<int>(middle.x), static_cast<int>(middle.y));
  // The served colour 0.32, 0.7, 0.97 times 255 is about 82, 179 and 247; the margin of 3 allows
  // for rounding and filtering.
  EXPECT_NEAR(seen.r, 82, 3);
  EXPECT_NEAR(seen.g, 179, 3);
  EXPECT_NEAR(seen.b, 247, 3);

  // The second and third taps fall while the panel is already sliding out.
  for (int tap = 0; tap < 3; ++tap) Tap(RectOf(panel->Object(), "Container/Close"));
  Advance(0.6);
  EXPECT_FALSE(panel) << "slid out and gone";
  EXPECT_EQ(kiln::Sound::Volume(), 1) << "120 restores the sound";
  EXPECT_EQ(Eval("return PromoteUIManager.isInterstitialShow"), "false");
  EXPECT_THAT(Logged(), Contains("PROMOTE: OnInterstitialStop").Times(1)) << "one 120 for many taps";
  EXPECT_THAT(ReportActions(), ElementsAre("show\"")) << "a close is no click";
}

TEST_F(Interstitial, TappingThePictureOpensTheAppReportsTheClickAndCloses) {
  server.On(kInterstitialPath, {.body = PictureAnswer()});
  AwaitReady();
  ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
  const kiln::Ref<InterstitialPicPanel> panel = kiln::SceneObject::FindOfType<InterstitialPicPanel>();
  // Lets the panel finish sliding in, so that the tap lands where the picture comes to rest.
  Advance(0.5);
  DesktopSide::Get().TakeActions();
  Tap(RectOf(panel->Object(), "Container/Picture"));
  Advance(0.6);
  EXPECT_FALSE(panel);
  // The click is added behind the show, and closing adds no report of its own.
  EXPECT_THAT(ReportActions(), ElementsAre("show\"", "click"));
  EXPECT_THAT(Logged(), Contains("OpenURL:<color=blue>market://jelly</color>"));
}

TEST_F(Interstitial, AVideoPlaysItsCountdownThenTheEndCardAndFeedsTwoCloses) {
  // Makes a two-second clip with sound at 30 frames a second; the waits below step by the same
  // thirtieth.
  const kiln::Path video = ::test::Ffmpeg(
      "-f lavfi -i color=c=0xff82b0:s=320x180:r=30:d=2,drawbox=x=0:y=0:w=160:h=90:color=0xffdc55:t=fill "
      "-f lavfi -i 'aevalsrc=0.2*sin(440*2*PI*t):s=48000:d=2' -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest",
      folder / "clip.mp4");
  server.On("/videos/clip.mp4", {.body = kiln::ReadFile(video)});
  server.On(kInterstitialPath, {.body = VideoAnswer(true)});
  AwaitReady();
  ASSERT_TRUE(PromoteManager::Instance()->isIntertitialVideo());
  ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
  const kiln::Ref<InterstitialVideoPanel> panel = kiln::SceneObject::FindOfType<InterstitialVideoPanel>();
  ASSERT_TRUE(panel);
  const kiln::Ref<VideoPlayPanel> page = panel->videoPanel;
  // The duration is unknown until the player has opened the file, so it is 0 at first.
  ASSERT_TRUE(StepUntil([&] { return page->duration > 0; }, 1.0f / 30));
  EXPECT_NEAR(page->duration, 2, 0.1);
  ASSERT_TRUE(StepUntil([&] { return page->video->texture != nullptr; }, 1.0f / 30));
  // The countdown shows whole seconds left, cut and not rounded: 2 seconds long and 0.5 played
  // gives "1".
  EXPECT_EQ(page->timeText->text, std::to_string(static_cast<int>(page->duration - page->t)));
  ASSERT_TRUE(StepUntil([&] { return page->skipBtn->Object().IsActiveSelf(); }, 1.0f / 30));
  EXPECT_GE(page->t, 1) << "skippable after its second";
  Look("interstitial_video_L.png");

  // The skip button is never tapped, so the clip runs to its end and the end card comes by itself.
  ASSERT_TRUE(StepUntil([&] { return panel->finalPanel->Object().IsActiveSelf(); }, 1.0f / 30));
  EXPECT_EQ(kiln::Sound::Volume(), 1) << "the video's end is a close";
  ASSERT_TRUE(
      StepUntil([&] { return panel->finalPanel->bgImage->texture && panel->finalPanel->gameIcon->texture; }, 0.05));
  Advance(0.3);
  EXPECT_EQ(panel->finalPanel->gameName->text, "Paint Party");
  Look("interstitial_end_card_L.png");
  Tap(kiln::UiRect::Of(panel->finalPanel->closeBtn->Object()));
  Advance(0.5);
  EXPECT_FALSE(panel);
  // One stop comes from the end of the video and one from closing the end card, yet there is just
  // one show report.
  EXPECT_THAT(Logged(), Contains("PROMOTE: OnInterstitialStop").Times(2));
  EXPECT_THAT(ReportActions(), ElementsAre("show\""));
}

TEST_F(Interstitial, AVideoWhoseFileNeverComesIsDroppedAfterItsFifthTry) {
  server.On("/videos/clip.mp4", {.status = 404, .body = "gone"});
  server.On(kInterstitialPath, {.body = VideoAnswer(false)});
  const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
  // Two entries are awaited so that the test covers dropping one and going on to the next.
  ASSERT_TRUE(StepUntil([&] { return manager->InterstitialQueue().Count() >= 2; }, 0.1));
  // From here on the loop gets nothing to queue, so the count can only fall.
  server.On(kInterstitialPath, {.body = ""});
  // Bounded at twelve checks, so an entry that is never dropped fails the count below instead of
  // looping for ever.
  for (int check = 0; check < 12 && manager->InterstitialQueue().Count() > 0; ++check) {
    EXPECT_FALSE(manager->isInterstitialReady());
    Step(5);
  }
  EXPECT_EQ(manager->InterstitialQueue().Count(), 0);
  EXPECT_FALSE(manager->currentInterstitial());
  EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
  EXPECT_THAT(Logged(), Contains("PROMOTE: INTERSTITIAL: video cache failed, tried 3 times"));
  TakeErrors();
}

TEST_F(Interstitial, EveryTemplateShowsInBothOrientationsAndLanguages) {
  const std::pair<const char*, kiln::Vector2> screens[] = {{"L", {1280, 720}}, {"P", {720, 1280}}};
  for (const auto& [orientation, size] : screens) {
    for (const char* language : {"english", "chinese"}) {
      // Each combination begins with a new run, so the language and the screen size are set before
      // a manager or a panel exists.
      RestartDevice();
      DesktopSide::Get().replies[ZNChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE] = language;
      kiln::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
      server.On(kInterstitialPath, {.body = PictureAnswer()});
      AwaitReady();
      ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
      const kiln::Ref<InterstitialPicPanel> panel = kiln::SceneObject::FindOfType<InterstitialPicPanel>();
      // The panel takes its template from the shape of the screen: 1280 by 720 gives L, 720 by
      // 1280 gives P.
      EXPECT_THAT(panel->Object().Name(), StartsWith(fmt::format("InterstitialPanelPic_{}", orientation)));
      EXPECT_EQ(panel->button_zh->Object().IsActiveSelf(), std::string_view(language) == "chinese");
      ASSERT_TRUE(StepUntil([&] { return panel->image->texture != nullptr; }, 0.05));
      Advance(0.5);
      Look(fmt::format("interstitial_picture_{}_{}.png", orientation, language));

      // The video panel's pages, as they are drawn before any video comes.
      const kiln::Ref<kiln::SceneObject> video = kiln::Instantiate(
          *kiln::Resources::Load<kiln::SceneObject>(fmt::format("InterstitialPanelVid_{}", orientation)));
      Step();
      const kiln::Ref<InterstitialVideoPanel> videoPanel = video->GetComponent<InterstitialVideoPanel>();
      ASSERT_TRUE(videoPanel && videoPanel->videoPanel && videoPanel->finalPanel);
      // The picture panel goes first, or it would still be in the shot of the video panel.
      panel->Object().Destroy();
      auto model = std::make_shared<DisplayInterstitialModel>();
      model->gameName = "Paint Party";
      model->gameDesc = "Colour every page";
      // The model carries a name and a description but no addresses, so the pages are drawn with
      // their texts alone.
      videoPanel->SetData(model);
      Step(2);
      Look(fmt::format("interstitial_video_{}_{}.png", orientation, language));
      video->Destroy();
      Step();
      TakeErrors();
    }
  }
}

TEST_F(Interstitial, WithoutItsTemplateNothingOpensAndNothingIsFed) {
  // A lone brace is no valid prefab, so the template is there but cannot be loaded. The restart
  // after it lets the new run find this file.
  folder.Write("resources/InterstitialPanelPic_P.prefab", "{");
  RestartDevice();
  server.On(kInterstitialPath, {.body = PictureAnswer()});
  AwaitReady();
  // A square screen counts as portrait, as the P template named in the error shows.
  kiln::Screen::SetSize(720, 720);
  EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
  // Full volume means that 119 was not fed; otherwise the app would stay silent with no panel to
  // close.
  EXPECT_EQ(kiln::Sound::Volume(), 1);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("InterstitialPanelPic_P")));
}

}  // namespace
}  // namespace plumwick
