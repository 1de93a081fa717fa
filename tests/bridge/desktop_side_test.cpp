#include "bridge/desktop_side.h"

#include "bridge/device_facts.h"
#include "kiln/graphics/screen.h"
#include "kiln/media/camera_texture.h"
#include "kiln/system/application.h"
#include "kiln/system/text.h"
#include "support/engine_test.h"
#include "support/reply_receiver.h"

namespace plumwick {
namespace {

using namespace testing;

class Desktop : public test::EngineTest {
 protected:
  // Writes the text to device.json in the test's folder and loads it from there, so relative paths
  // in it resolve against that folder.
  void Load(std::string_view json) { DesktopSide::Get().Load(folder.Write("device.json", json)); }
};

TEST_F(Desktop, PlaysTheSequenceThatTheDeviceFileAsksFor) {
  constexpr char kVideo[] = "PlayGetFreeRewardVideo('k', true)", kAd[] = "ShowAdsFullScreen()";
  constexpr char kBanner[] = "ShowAds('', '1', 0, 0)", kBox[] = "ShowMessageBoxYesNo('?', 9, nil)";
  constexpr char kCamera[] = "RequestCameraPermission()", kMayFilm[] = "CheckPermission('android.permission.CAMERA')";
  const struct {
    // `file` holds the members without the outer braces, `replies` the expected messages in short
    // form, and `question` a call made after them to see the state they left.
    const char *file, *request, *replies, *question, *answer;
  } cases[] = {
      {"", kVideo, "0/54 1/53 1/55", "IsGetFreeUnlocked('k')", "true"},
      {R"("rewardVideo": "Fail")", kVideo, "0/54 0/55", "IsGetFreeUnlocked('k')", "false"},
      {R"("rewardVideo": "Unavailable")", kVideo, "", "IsGetFreeRewardVideoReady(false, '')", "false"},
      {"", kAd, "0/119 0/120", "IsInterstitialReady()", "true"},
      {R"("interstitial": "Fail")", kAd, "0/121", "IsInterstitialReady()", "true"},
      {R"("interstitial": "Unavailable")", kAd, "", "IsInterstitialReady()", "false"},
      {"", kBanner, "0/153", "IsAdsReallyVisible()", "true"},
      {"", "ShowAds('', '1', 0, 0) ZNUtils.HideAds()", "0/153 0/154", "IsAdsVisible()", "false"},
      {R"("banner": "Fail")", kBanner, "", "IsAdsReallyVisible()", "false"},
      {R"("banner": "Unavailable")", kBanner, "", "IsAdsVisible()", "false"},
      {"", kBox, "9/Y/3", kMayFilm, "false"},
      {R"("yesNoBox": "Fail")", kBox, "9/N/3", kMayFilm, "false"},
      {"", kCamera, "0/Y/6002", kMayFilm, "true"},
      {R"("permission": "Fail")", kCamera, "0/N/6002", kMayFilm, "false"},
  };
  for (const auto& [file, request, replies, question, answer] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", file, request));
    Restart();
    const auto app = test::ReplyReceiver::Add();
    // In the format string, doubled braces print one brace, so this wraps the case's members into
    // a JSON object.
    Load(fmt::format("{{{}}}", file));
    // With game time stopped, the replies below can arrive only if their delay runs on unscaled
    // time.
    kiln::Time::SetScale(0);  // as a game does while an ad runs
    Eval(fmt::format("ZNUtils.{}", request));
    // No reply comes from inside the request itself; a caller can finish its own work first.
    EXPECT_THAT(app->received, IsEmpty());
    Advance(0.9);
    // The closing replies, 55 for the video and 120 for the full-screen ad, must not have come
    // after 0.9 s. After 0.2 s more, at 1.1 s, the full sequence must be there.
    EXPECT_THAT(app->received, Each(Not(AnyOf(EndsWith("#55"), EndsWith("#120")))));
    Advance(0.2);
    // Shortens desktop#$#0#$#54 to 0/54. The prefix has to go first, because it contains the
    // separator that the outer call turns into a slash.
    EXPECT_EQ(kiln::ReplaceAll(kiln::ReplaceAll(kiln::Join(app->received, " "), "desktop#$#", ""), "#$#", "/"),
              replies);
    EXPECT_EQ(Eval(fmt::format("return ZNUtils.{}", question)), answer);
  }
}

TEST_F(Desktop, HasFactsOfItsOwnThatADeviceFileOverrides) {
  const std::string id = ZNUtils::GetDeviceUID();
  EXPECT_THAT(id, MatchesRegex("[0-9a-f]{16}"));
  EXPECT_TRUE(ZNUtils::IsNetworkAvailable());
  Restart();
  Load(
      R"({"replies": {"126": "GOOGLE_PLAY", "73": null}, "online": false, "dpi": 320, "safeArea": [80, 0, 1000, 700]})");
  // The id outlives a restart and is not changed by loading a device file that says nothing of it.
  EXPECT_EQ(ZNUtils::GetDeviceUID(), id);
  // The replies are keyed by number: 126 answers GetChannelName and 73 answers GetAppBundleID. A
  // null in the file reaches Lua as nil, not as an empty text.
  EXPECT_EQ(Eval("return ZNUtils.GetChannelName(), ZNUtils.GetAppBundleID(), ZNUtils.IsNetworkAvailable()"),
            "GOOGLE_PLAY,nil,false");
  EXPECT_EQ(kiln::Screen::Dpi(), 320);
  EXPECT_EQ(kiln::Screen::SafeArea(), (kiln::Rect{80, 0, 1000, 700}));
}

TEST_F(Desktop, NamesTheMistakeInADeviceFile) {
  // The first entry is spelled out as std::pair because the list's type is deduced from it; the
  // plain braces after it could not supply one.
  for (const auto& [json, mistake] : {std::pair("{", ""),
                                      {R"({"onlin": true})", "onlin"},
                                      {R"({"replies": {"channel": "X"}})", "channel"},
                                      {R"({"banner": "Maybe"})", "banner"},
                                      {R"({"safeArea": "all"})", "safeArea"},
                                      {R"({"safeArea": [0, 0, 1000]})", "safeArea: [0,0,1000] is no area"},
                                      {R"({"safeArea": [0, 0, -1000, 700]})", "safeArea: [0,0,-1000,700]"},
                                      {R"({"safeArea": [-10, 0, 1000, 700]})", "safeArea: [-10,0,1000,700]"},
                                      {R"({"safeArea": [0, 0, 1000, 1e308]})", "safeArea"},
                                      {R"({"dpi": -1})", "dpi: -1 is no screen's density"},
                                      {R"({"dpi": 0})", "dpi: 0 is no"},
                                      {R"({"dpi": 1e308})", "dpi: 1e+308 is no"}}) {
    const std::string_view text = json;
    // The message must name both the file and the offending key or value, so that whoever wrote
    // the file can find the mistake.
    EXPECT_THAT([&] { Load(text); }, ThrowsMessage<kiln::Error>(AllOf(HasSubstr("device.json"), HasSubstr(mistake))));
  }
}

TEST_F(Desktop, MakesAlbumFoldersAndNoneOutsideTheAlbum) {
  Load(R"({"album": "pictures"})");
  // The call creates the folder as well as returning its path. The relative album path is taken
  // from the device file's folder.
  EXPECT_EQ(Eval("return ZNUtils.CallAction_Retstr(5, 'Stickers')"), folder / "pictures/Stickers");
  EXPECT_TRUE(is_directory(folder / "pictures/Stickers"));
  // A name that climbs out of the album is refused with an error that quotes it.
  EXPECT_THAT(ErrorOf("ZNUtils.CallAction_Retstr(5, '../out')"), HasSubstr("../out"));
}

TEST_F(Desktop, NamesTheCamerasOfItsDeviceFile) {
  Load(R"({"cameras": [{"name": "back", "source": "/dev/video3"},
                       {"name": "front", "isFrontFacing": true, "source": "selfie.mp4"}]})");
  const std::vector<kiln::CameraDevice> cameras = kiln::CameraTexture::Devices();
  // An ASSERT, since the lines below index both entries.
  ASSERT_EQ(cameras.size(), 2u);
  // An absolute path is kept as written, while the relative selfie.mp4 below is joined to the
  // device file's folder. A camera that does not say which way it faces counts as not
  // front-facing.
  EXPECT_EQ(cameras[0].source, "/dev/video3");
  EXPECT_FALSE(cameras[0].isFrontFacing);
  EXPECT_EQ(cameras[1].source, (folder / "selfie.mp4").string()) << "a file lies beside the device file";
  EXPECT_TRUE(cameras[1].isFrontFacing);
}

TEST_F(Desktop, TellsOfMinimisingAndRestoringWithoutWaitingForAFrame) {
  // Called for its effect alone, before any pause, and with no device file loaded.
  DesktopSide::Get();
  const auto app = test::ReplyReceiver::Add();
  // The repeated true must not be told twice: three calls give two messages. No frame is advanced
  // here, so the messages have to be sent from within SetPaused.
  for (const bool isPaused : {true, true, false}) kiln::Application::SetPaused(isPaused);
  EXPECT_THAT(app->received, ElementsAre("background", "foreground"));
}

}  // namespace
}  // namespace plumwick
