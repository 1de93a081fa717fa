/*
 * Checks the camera preview and the camera snapshot by reading pixels back. For the preview, short
 * one-colour videos play the part of cameras, so the colour on the screen tells which device is
 * running. Most preview steps go through Lua, with the controller set as a global, and a test has
 * to wait for the first real picture before it measures anything. The snapshot test renders chosen
 * layers into a separate texture and then looks at what is left on the camera.
 */
#include "kiln/media/camera_texture.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/ui_rect.h"
#include "kiln_graphics/graphics_test.h"
#include "platform/camera/cam_device_controller.h"
#include "platform/camera/camera_snapshot.h"
#include "support/ffmpeg.h"

namespace plumwick {
namespace {

using namespace testing;
using kiln::Color32;

/// A 4:3 video of one colour, which a desktop camera plays round and round.
kiln::Path MakeVideo(const kiln::Path& file, const char* color) {
  return test::Ffmpeg(fmt::format("-f lavfi -i color=c={}:s=320x240:r=30:d=1 -c:v libx264 -pix_fmt yuv420p", color),
                      file);
}

/// A preview on a canvas that covers the 16:9 screen.
class CameraPreview : public test::GraphicsTest {
 protected:
  // The camera clears to black, so a spot that the preview fails to cover would not pass for red
  // or green.
  CameraPreview() {
    PixelCamera({0, 0, 0, 1});
    const auto canvas = kiln::SceneObject::Create("Canvas");
    canvas->AddComponent<kiln::Canvas>();
    const auto preview = kiln::SceneObject::Create("Preview", &canvas->GetTransform());
    preview->AddComponent<kiln::RawImage>();
    controller = preview->AddComponent<CamDeviceController>();
    Lua().Globals().Set("preview", controller);
  }

  /// Steps until the preview shows a real picture.
  bool ShowsPicture() {
    // Until the first frame arrives the texture is no wider than kIdleSide. The scale is awaited
    // as well, because the picture counts as shown only once the controller has fitted it to the
    // canvas.
    return StepUntil([&] {
      return controller->webcamTexture && controller->webcamTexture->Width() > kiln::CameraTexture::kIdleSide &&
             controller->GetTransform().LocalScale().x > 1;
    });
  }

  // Steps once so that the latest change is drawn. The coordinates count from the middle of the
  // screen and may be negative.
  Color32 ScreenAt(int x, int y) {
    Step();
    return At(kiln::Screen::Capture(), x, y);
  }

  kiln::Ref<CamDeviceController> controller;
};

TEST_F(CameraPreview, ShowsTheCameraAskedForAndCoversTheCanvas) {
  const kiln::Path red = MakeVideo(folder / "rear.mp4", "red");
  // FFmpeg's "green" is only half bright, while "lime" is the full (0, 255, 0) compared below.
  const kiln::Path green = MakeVideo(folder / "front.mp4", "lime");
  kiln::CameraTexture::SetDevices({{"rear", false, red.string()}, {"front", true, green.string()}});

  Eval("preview:ShowWebCamera(E_CamDeviceType.eFrontFacing)");
  ASSERT_TRUE(ShowsPicture());
  EXPECT_EQ(controller->webcamTexture->deviceName, "front");
  // 320 x 240 on 1280 x 720: the width decides, and the picture overflows at the top and the bottom.
  EXPECT_EQ(controller->GetTransform().LocalScale(), kiln::Vector3(4));
  // The scale is the larger of 1280 / 320 = 4 and 720 / 240 = 3. The picture is then 960 high, 120
  // beyond the screen at either end, and so reaches these points 10 pixels from the corners. The
  // tolerance of 8 allows for the video's lossy colours.
  EXPECT_TRUE(test::Near(ScreenAt(630, 350), {0, 255, 0, 255}, 8)) << "the corners are covered";
  EXPECT_TRUE(test::Near(ScreenAt(-630, -350), {0, 255, 0, 255}, 8));

  Eval("preview:SwitchWebCamera()");
  ASSERT_TRUE(ShowsPicture());
  EXPECT_EQ(Eval("return preview.webcamTexture.deviceName"), "rear");
  EXPECT_TRUE(test::Near(ScreenAt(0, 0), {255, 0, 0, 255}, 8));

  // The angle is set by hand, as the videos are upright, and the controller picks it up in the
  // next frame. Only the sign of y changes, so the picture still covers the canvas.
  controller->webcamTexture->videoRotationAngle = 180;
  Step();
  EXPECT_EQ(controller->GetTransform().LocalScale(), kiln::Vector3(4, -4, 4)) << "a picture turned round is flipped";

  Eval("preview:HideWebCamera()");
  EXPECT_EQ(Eval("return preview.webcamTexture"), "nil");

  // One camera serves for every type.
  kiln::CameraTexture::SetDevices({{"only", false, red.string()}});
  Eval("preview:ShowWebCamera(E_CamDeviceType.eFrontFacing)");
  ASSERT_TRUE(ShowsPicture());
  EXPECT_EQ(controller->webcamTexture->deviceName, "only");
}

TEST_F(CameraPreview, WithoutACameraTheStartIsTriedThreeTimesAndGivesUp) {
  kiln::CameraTexture::SetDevices({});
  // An empty list can still leave the machine's own cameras in Devices, and with one of those the
  // start would not fail.
  if (!kiln::CameraTexture::Devices().empty()) GTEST_SKIP() << "this machine has a camera of its own";
  Eval("preview:ShowWebCameraRearFacing()");
  Advance(5);
  // Each failed try logs this line once, so counting the lines counts the tries; the five seconds
  // leave room for one too many to show up.
  const auto tries = std::ranges::count_if(
      Logged(), [](const std::string& line) { return line.find("没有找到可用的相机设备") != std::string::npos; });
  EXPECT_EQ(tries, CamDeviceController::kStartTries);
  EXPECT_EQ(Eval("return preview.webcamTexture"), "nil");
}

class Snapshot : public test::GraphicsTest {};

TEST_F(Snapshot, RendersItsOwnLayersIntoItsOwnTextureAndLeavesTheCameraAsItWas) {
  const kiln::Ref<kiln::Camera> camera = PixelCamera({0, 0, 1, 1});
  Square({1, 0, 0, 1}, {0, 0, 0}, 100);
  Square({0, 1, 0, 1}, {300, 0, 0}, 100)->Object().SetLayer(5);
  // 1 << 5 selects layer 5 alone, which holds the green square; the red one stays on its default
  // layer.
  const kiln::Ref<CameraSnapshot> snapshot =
      camera->Object().AddComponent<CameraSnapshot>([](CameraSnapshot& s) { s.cullingMask = 1 << 5; });
  ASSERT_TRUE(snapshot->renderTexture);
  EXPECT_EQ(snapshot->renderTexture->Size(), kiln::Vector2(kWidth, kHeight));

  snapshot->Snap();
  const kiln::Pixels picture = snapshot->renderTexture->Snapshot();
  EXPECT_EQ(At(picture, 300, 0), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(picture, 0, 0), Color32(0, 0, 255, 255)) << "the red square is on another layer";
  // Snap puts its own mask and texture on the shared camera while it renders. Both must be back
  // afterwards, or the camera would go on drawing one layer into the texture instead of the
  // screen.
  EXPECT_EQ(camera->cullingMask, -1);
  EXPECT_EQ(camera->targetTexture, nullptr);

  snapshot->SetRenderTextureSize(64, 32);
  EXPECT_EQ(snapshot->renderTexture->Size(), kiln::Vector2(64, 32));
  // Asking for a size also ends the following of the screen, so the chosen 64 x 32 is not replaced
  // by the screen's size.
  EXPECT_FALSE(snapshot->renderTextureSizeFollowScreen);
  // On an object without a camera, Snap logs a message and returns.
  kiln::SceneObject::Create("Lens")->AddComponent<CameraSnapshot>()->Snap();
  EXPECT_THAT(Logged(), Contains(HasSubstr("Lens has no camera component")));
}

}  // namespace
}  // namespace plumwick
