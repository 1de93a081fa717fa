/*
 * Checks screenshots from capture to clip, watermark and file, through ZNUtils, whose static
 * fields hold the last capture. A capture must come first: clips, watermarks and saves work on it,
 * and without one they report an error or return nil. Watermark jobs end in a later frame, driven
 * by LateUpdater, so tests step until the callback has run. The scene has known colours at known
 * places, so single texels tell what was rendered, and files are decoded or compared byte for
 * byte.
 */
#include "bridge/bridge.h"
#include "bridge/desktop_side.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/system/application.h"
#include "kiln/system/calendar.h"
#include "kiln_graphics/graphics_test.h"
#include "platform/capture/screen_capture.h"

namespace plumwick {
namespace {

using namespace testing;
using kiln::Color32;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr int kWatermarkLayer = 5;

/// Stands in for the app object, which advances the watermark after each frame's updates.
class LateUpdater : public kiln::Component {
 public:
  static void Describe(kiln::Class<LateUpdater>&) {}
  // Counts the late updates, which lets a test measure in steps how long a watermark job waited.
  int steps = 0;

 private:
  void OnLateUpdate() override {
    ++steps;
    ZNUtils::LateUpdate();
  }
};

/// A red square in the middle of a blue screen, and a watermark template with a green one to the right.
class Capture : public test::GraphicsTest {
 protected:
  Capture() {
    camera = PixelCamera({0, 0, 1, 1});
    // CaptureScreen looks for the camera by this tag and returns nil when no object carries it.
    camera->Object().tag = kiln::Camera::kMainTag;
    Square({1, 0, 0, 1}, {0, 0, 0}, 100);
    watermark = kiln::SceneObject::Create("Watermark");
    Square({0, 1, 0, 1}, {300, 0, 0}, 100)->GetTransform().SetParent(&watermark->GetTransform());
    // The template stays inactive so that plain captures lack the green square; a watermark job
    // activates it for as long as it needs it.
    watermark->SetActive(false);
    updater = kiln::SceneObject::Create(kAppObjectName)->AddComponent<LateUpdater>();
    DesktopSide::Get().albumFolder = folder / "Album";
  }

  // Takes x and y from the middle of the picture, so the numbers match the positions at which the
  // squares were placed.
  static Color32 TexelAt(const std::shared_ptr<kiln::Texture>& texture, int x, int y) {
    return Color32::From(texture->GetPixel(kWidth / 2 + x, kHeight / 2 + y));
  }

  std::vector<kiln::Path> AlbumFiles(const std::string& name) const {
    std::vector<kiln::Path> files;
    // The iterator throws if the album does not exist and promises no order, hence the sorting
    // before tests use an index.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Album" / name))
      files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
  }

  kiln::Ref<kiln::Camera> camera;
  kiln::Ref<kiln::SceneObject> watermark;
  kiln::Ref<LateUpdater> updater;
};

TEST_F(Capture, ACaptureRendersTheCameraWithItsOwnOrAGivenMaskAndClipsReadTheWholeCapture) {
  EXPECT_EQ(Eval("return ZNUtils.ClipCaptureScreenTexture(0, 0, 10, 10, false)"), "nil");
  EXPECT_THAT(TakeErrors(), ElementsAre("Please use CaptureScreen before call me!"));

  // The variable is a Lua global on purpose, since a later Eval compares it with ZNUtils' own
  // field.
  Eval("shot = ZNUtils.CaptureScreen(false, -1)");
  const std::shared_ptr<kiln::Texture> shot = ZNUtils::GetLastScreenshotTexture2D();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Size(), kiln::Vector2(kWidth, kHeight));
  EXPECT_EQ(TexelAt(shot, 0, 0), kRed);
  EXPECT_EQ(TexelAt(shot, -300, 0), kBlue);
  EXPECT_EQ(TexelAt(shot, 300, 0), kBlue) << "the watermark is hidden";
  EXPECT_EQ(Eval("return ZNUtils.s_lastCSTexture == shot, ZNUtils.s_lastCSRender.width, ZNUtils.s_lastCSFromFileName"),
            "true,1280,nil");

  Eval("ZNUtils.CaptureScreen(false, 0)");
  EXPECT_EQ(TexelAt(ZNUtils::GetLastScreenshotTexture2D(), 0, 0), kBlue) << "a mask of no layers shows no square";
  EXPECT_EQ(camera->cullingMask, -1);
  EXPECT_EQ(ZNUtils::GetLastScreenshotTexture2D(), shot) << "the texture is kept while the screen keeps its size";

  // The last capture was made with a mask of no layers and is plain blue, so a new one is needed
  // for the clips to find red.
  ZNUtils::CaptureScreen(true, -1);
  // The clip spans 590 to 690 by 310 to 410, which is just the red square around the screen's
  // middle at (640, 360). Its texel (50, 50) is that middle.
  EXPECT_EQ(Eval(R"lua(
    local first = ZNUtils.ClipCaptureScreenTexture(590, 310, 100, 100, false)
    local c = first:GetPixel(50, 50)
    return c.r, c.b, first.width)lua"),
            "1.0,0.0,100");
  const std::shared_ptr<kiln::Texture> second = ZNUtils::ClipCaptureScreenTexture(0, 0, 50, 40, true);
  EXPECT_EQ(second->Size(), kiln::Vector2(50, 40));
  // In the whole capture this corner is blue. Read from the first clip, the same texel would come
  // from (600, 320) and be red.
  EXPECT_EQ(Color32::From(second->GetPixel(10, 10)), kBlue) << "not a clip of the first clip";
  // Passing true makes the clip the last screenshot; the first clip, made with false, left the
  // capture in place.
  EXPECT_EQ(ZNUtils::GetLastScreenshotTexture2D(), second);

  camera->Object().tag = "";
  EXPECT_EQ(Eval("return ZNUtils.CaptureScreen(false, -1)"), "nil");
  EXPECT_THAT(Logged(), Contains("ZNUtils CaptureScreen: not found the mainCamera."));
}

TEST_F(Capture, AWatermarkIsRenderedOverTheCaptureWhenItsTimeIsOverAndHiddenAgain) {
  ZNUtils::CaptureScreen(false, -1);
  Lua().Globals().Set("watermark", watermark);
  Eval(R"lua(
    results = {}
    ZNUtils.AppendWatermarkTemplate(watermark, function(texture) results[#results + 1] = texture end,
                                    0.5, 10))lua");
  EXPECT_TRUE(watermark->IsActiveSelf());
  EXPECT_EQ(camera->depth, 10);
  // The count is taken after the job was set up, so the difference is the wait alone: half a
  // second has to take 30 to 32 late updates. The limit of 100 ends the loop if the callback never
  // comes.
  const int start = updater->steps;
  while (Eval("return #results") == "0" && updater->steps - start < 100) Step();
  EXPECT_THAT(updater->steps - start, AllOf(Ge(30), Le(32)));
  EXPECT_EQ(
      Eval("return results[1] == ZNUtils.GetLastScreenshotTexture2D(), ZNUtils.s_watermarkInfo.NeedAppendWatermark"),
      "true,false");
  const std::shared_ptr<kiln::Texture> marked = ZNUtils::GetLastScreenshotTexture2D();
  // The green square has been added while the red one from the capture is still there, so the
  // watermark is drawn over the old picture and does not replace it.
  EXPECT_EQ(TexelAt(marked, 300, 0), kGreen);
  EXPECT_EQ(TexelAt(marked, 0, 0), kRed);
  EXPECT_FALSE(watermark->IsActiveSelf());
  EXPECT_EQ(camera->depth, 0);

  // A wait of nothing runs at the second step; a new job hides the last template and takes the place of its callback.
  Eval("ZNUtils.AppendWatermarkTemplate(watermark, function() results[#results + 1] = 'dropped' end, 5, 0)");
  // The job above would run only after 5 seconds. This one takes its place at once, so "dropped"
  // never gets into the results.
  Eval("ZNUtils.AppendWatermarkTemplate(watermark, function() results[#results + 1] = 'zero' end, 0, 0)");
  Step();
  EXPECT_EQ(Eval("return #results"), "1");
  Step();
  EXPECT_EQ(Eval("return results[2], #results"), "zero,2");

  // A missing template raises a Lua error and must leave no job pending.
  EXPECT_THAT(ErrorOf("ZNUtils.AppendWatermarkTemplate(nil, function() end, 0, 0)"), HasSubstr("needs a template"));
  EXPECT_EQ(Eval("return ZNUtils.s_watermarkInfo.NeedAppendWatermark"), "false");

  ZNUtils::ReleaseLastScreenshot();
  // Without a capture the job is refused with a logged error, not a Lua error. The five steps
  // after it show that its callback does not run later either.
  Eval("ZNUtils.AppendWatermarkTemplate(watermark, function() results[#results + 1] = 'never' end, 0, 0)");
  EXPECT_THAT(TakeErrors(), ElementsAre("Please use CaptureScreen before call me!"));
  Step(5);
  EXPECT_EQ(Eval("return #results, ZNUtils.s_watermarkInfo.WaitTime"), "2,0.0");
}

TEST_F(Capture, TheMainCameraGetsItsDrawingOrderBackHoweverTheWatermarkJobEnds) {
  // One way for a job to end: duringTheWait is Lua code run one step after the job began, while
  // the camera still has the job's depth.
  struct Case {
    const char* name;
    const char* duringTheWait;
  };
  const Case cases[] = {
      {"it runs", ""},
      {"its capture is released", "ZNUtils.ReleaseLastScreenshot()"},
      {"a second job takes its place", "ZNUtils.AppendWatermarkTemplate(watermark, function() end, 0, 7)"},
      {"a refused job takes its place",
       "ZNUtils.ReleaseLastScreenshot() ZNUtils.AppendWatermarkTemplate(watermark, function() end, 0, 7)"},
  };
  Lua().Globals().Set("watermark", watermark);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A depth other than 0 tells a true restore from a plain reset. In the second-job case the
    // camera stands at 9 when the new job sets 7, so a job that remembered the depth it found
    // would end at 9 instead of 3.
    camera->depth = 3;
    ZNUtils::CaptureScreen(false, -1);
    Eval("ZNUtils.AppendWatermarkTemplate(watermark, function() end, 0.1, 9)");
    EXPECT_EQ(camera->depth, 9);
    Step();
    Eval(c.duringTheWait);
    Step(20);
    // The refused job logs an error, which is no concern of this test, so it is taken off the
    // list.
    TakeErrors();
    EXPECT_EQ(Eval("return ZNUtils.s_watermarkInfo.NeedAppendWatermark"), "false");
    EXPECT_EQ(camera->depth, 3);
  }
}

TEST_F(Capture, SavesGoToFilesAndTheAlbumWhereTwoInOneSecondBothStay) {
  ZNUtils::CaptureScreen(false, -1);
  const std::string path = (folder / "shot.png").string();
  EXPECT_EQ(Eval(fmt::format("return ZNUtils.SaveLastScreenshot('{}', false)", path)), "true");
  const kiln::Pixels saved = kiln::Pixels::Decode(kiln::ReadFile(path));
  EXPECT_EQ(saved.At(kWidth / 2, kHeight / 2), kRed);
  EXPECT_EQ(saved.At(10, 10), kBlue);
  // Without a path, the picture goes to a fixed name in the temporary folder and the path is
  // returned.
  EXPECT_EQ(Eval("return ZNUtils.SaveLastScreenshot(false)"),
            (kiln::Path(kiln::Application::TemporaryCachePath()) / "screenshot.png").string());

  DesktopSide::Get().TakeActions();
  // The clock is fixed so that both saves fall into the same second and would get the same name,
  // 20260304100000.
  kiln::Calendar::Set({2026, 3, 4, 10, 0, 0});
  Eval("ZNUtils.SaveLastScreenshotToSystemAlbum('Photos'); ZNUtils.SaveLastScreenshotToSystemAlbum('Photos')");
  const std::vector<kiln::Path> photos = AlbumFiles("Photos");
  ASSERT_EQ(photos.size(), 2) << "the second save of the second has a name of its own";
  // "." sorts before "_", so the plain name comes first and the numbered one second.
  EXPECT_THAT(photos[1].filename().string(), Eq("20260304100000_1.png"));
  EXPECT_EQ(kiln::ReadFile(photos[0]), kiln::ReadFile(path));
  // Each save sends its file's path in message 17, followed by message 34.
  EXPECT_THAT(DesktopSide::Get().TakeActions(),
              ElementsAre("17 " + photos[0].string(), "34 ", "17 " + photos[1].string(), "34 "));

  folder.Write("stickers/a.gif", "GIF89a...");
  // The album takes the name of the folder that holds the file. The content is no real picture,
  // which shows that the bytes are copied without being decoded.
  Eval(fmt::format("ZNUtils.SaveGifToSystemAlbum('{}')", (folder / "stickers/a.gif").string()));
  ASSERT_EQ(AlbumFiles("stickers").size(), 1);
  EXPECT_EQ(kiln::ReadFile(AlbumFiles("stickers")[0]), "GIF89a...");

  // Any texture, to the temporary folder, a path or the album.
  const kiln::Path temporary = kiln::Application::TemporaryCachePath();
  const std::string own = (folder / "own.png").string();
  EXPECT_EQ(
      Eval(fmt::format(R"lua(
    local shot = ZNUtils.GetLastScreenshotTexture2D()
    ZNUtils.SaveTextureToSystemAlbum(shot, 'Own')
    return ZNUtils.SaveTextureToTemporaryFolderPath(shot), ZNUtils.SaveTextureToDisk(shot, '{}'),
      ZNUtils.SaveGifToTemporaryFolderPath('{}'))lua",
                       own, (folder / "stickers/a.gif").string())),
      fmt::format("{},{},{}", (temporary / "temptexture.png").string(), own, (temporary / "tempgif.gif").string()));
  // These files are encoded anew, so a decoded pixel is compared and not the bytes.
  for (const kiln::Path& png : {temporary / "temptexture.png", kiln::Path(own), AlbumFiles("Own").at(0)}) {
    EXPECT_EQ(kiln::Pixels::Decode(kiln::ReadFile(png)).At(kWidth / 2, kHeight / 2), kRed) << png;
  }
  EXPECT_EQ(kiln::ReadFile(temporary / "tempgif.gif"), "GIF89a...");
  EXPECT_EQ(Eval(fmt::format("return ZNUtils.SaveGifToDisk('{}', '{}')", (folder / "stickers/a.gif").string(),
                             (folder / "b.gif").string())),
            (folder / "b.gif").string());

  // A picture loaded from a file is saved as that very file.
  const std::string photo = folder.Write("photo.png", saved.EncodePng()).string();
  EXPECT_EQ(Eval(fmt::format(
                "local t = ZNUtils.CaptureScreenFromFile('{}') return t.width, ZNUtils.s_lastCSFromFileName", photo)),
            fmt::format("1280,{}", photo));
  // While s_lastCSFromFileName is set, a save copies that file, which is why the bytes match. Such
  // a picture has no capture behind it, so the clip below is refused.
  ZNUtils::SaveLastScreenshot((folder / "copy.png").string(), false);
  EXPECT_EQ(kiln::ReadFile(folder / "copy.png"), kiln::ReadFile(photo));
  EXPECT_EQ(Eval("return ZNUtils.ClipCaptureScreenTexture(0, 0, 10, 10, false)"), "nil");
  EXPECT_THAT(TakeErrors(), ElementsAre("Please use CaptureScreen before call me!"));

  DesktopSide::Get().TakeActions();
  // The file name is cleared by hand next to the release, so that the saves below have neither a
  // capture nor a file to fall back on.
  EXPECT_EQ(Eval("ZNUtils.ReleaseLastScreenshot() ZNUtils.s_lastCSFromFileName = nil "
                 "return ZNUtils.GetLastScreenshotTexture2D(), ZNUtils.s_lastCSRender"),
            "nil,nil");
  EXPECT_EQ(Eval("ZNUtils.SaveLastScreenshotToSystemAlbum('Empty') return ZNUtils.SaveLastScreenshot(false)"), "nil");
  EXPECT_THAT(DesktopSide::Get().TakeActions(), Not(Contains(StartsWith("17 "))));

  // A device that names no album folder gets no file dropped where the app runs.
  ZNUtils::CaptureScreen(false, -1);
  // The reply stands for the device's answer about its album folder. The save has to raise an
  // error before it sends message 17, or the device would be told of a file that is in no album.
  DesktopSide::Get().replies[ZNUtils::ACTION_RETSTR_GET_ALBUM_PATH] = "";
  EXPECT_THAT(ErrorOf("ZNUtils.SaveLastScreenshotToSystemAlbum('Photos')"), HasSubstr("no album folder"));
  EXPECT_THAT(DesktopSide::Get().TakeActions(), Not(Contains(StartsWith("17 "))));
}

}  // namespace

// Registers the component with the engine. Describe lists no members, so scripts see none of its
// own.
KILN_CLASS(LateUpdater);

}  // namespace plumwick
