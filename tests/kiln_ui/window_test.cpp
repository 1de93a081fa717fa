#include <chrono>
#include <thread>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/system/files.h"
#include "kiln/system/text.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/image.h"
#include "support/virtual_display.h"
#include "ui_test.h"

namespace {

using namespace kiln;
using namespace std::chrono_literals;

class Window : public test::UiTest {
 protected:
  // The window goes before its display.
  ~Window() override {
    Stop();
    unsetenv("DISPLAY");
  }

  std::string Xdotool(const std::string& arguments) { return display.Xdotool(arguments); }

  /// Steps until `isDone`, for what the X server does at its own pace.
  bool StepUntilDone(const std::function<bool()>& isDone) {
    for (int i = 0; i < 400; ++i) {
      if (isDone()) return true;
      Step();
      std::this_thread::sleep_for(10ms);
    }
    return isDone();
  }

  /// What the X server shows of the window, as a picture of its size.
  Pixels Grab(const std::string& window, int width, int height) {
    const std::string geometry = Xdotool("getwindowgeometry " + window);
    int x = 0, y = 0;
    if (std::sscanf(geometry.c_str() + geometry.find("Position: ") + 10, "%d,%d", &x, &y) != 2) return {};
    const Path file = folder / "grab.png";
    const std::string grab =
        fmt::format("ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size {}x{} -i {}+{},{} -frames:v 1 {}",
                    width, height, display.Name(), x, y, file.string());
    if (std::system(grab.c_str()) != 0) return {};
    const auto bytes = TryReadFile(file);
    return bytes ? Pixels::Decode(*bytes) : Pixels();
  }

  test::VirtualDisplay display;
};

// A window draws into its own framebuffer unless a camera reads the screen's depth; either way it shows the frame, and
// a capture between frames, when the window has forgotten it, is the same picture.
TEST_F(Window, ShowsEachFrameAndACaptureBetweenFramesIsTheSamePicture) {
  ASSERT_TRUE(test::VirtualDisplay::CanRun()) << "scripts/setup installs Xvfb and xdotool";
  ASSERT_TRUE(display.IsUp());
  setenv("DISPLAY", display.Name().c_str(), 1);
  constexpr int kWidth = 320, kHeight = 240;
  Screen::SetSize(kWidth, kHeight);
  Screen::OpenWindow("Plumwick frames test");
  Box("Square", {0, 0}, {100, 100})->AddComponent<Image>()->color = {1, 0.5f, 0, 1};
  const std::string window(Trim(Xdotool("search --sync --name 'Plumwick frames test'")));
  ASSERT_FALSE(window.empty());

  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->backgroundColor = {0, 0, 1, 1};
  for (const bool readsDepth : {false, true}) {
    camera->makesDepthTexture = readsDepth;
    Step(3);
    const Pixels shown = Grab(window, kWidth, kHeight);
    const Pixels captured = Screen::Capture();
    ASSERT_EQ(shown.width, kWidth) << "the window was grabbed";
    for (const Pixels* picture : {&shown, &captured}) {
      const char* which = picture == &shown ? "shown" : "captured";
      EXPECT_EQ(picture->At(kWidth / 2, kHeight / 2), Color32(255, 128, 0, 255)) << which << readsDepth;
      EXPECT_EQ(picture->At(5, 5), Color32(0, 0, 255, 255)) << which << readsDepth;
    }
  }
}

TEST_F(Window, OpensUnderXvfbWhereAClickPressesAButtonAndAResizeRelaysTheUi) {
  ASSERT_TRUE(test::VirtualDisplay::CanRun()) << "scripts/setup installs Xvfb and xdotool";
  ASSERT_TRUE(display.IsUp());
  setenv("DISPLAY", display.Name().c_str(), 1);
  Screen::SetSize(640, 480);
  Screen::OpenWindow("Plumwick window test");
  ASSERT_TRUE(Screen::HasWindow());

  const auto object = Box("Button", {0, 0}, {200, 100});
  object->AddComponent<Image>()->color = {1, 0.5f, 0, 1};
  int clicks = 0;
  object->AddComponent<Button>()->onClick.Add(Owner(), [&] { ++clicks; });
  const auto corner = Box("Corner", {}, {50, 50});
  UiRect::Of(*corner).SetAnchors({1, 1}, {1, 1});
  UiRect::Of(*corner).SetPivot({1, 1});
  Step(3);

  const std::string window(Trim(Xdotool("search --sync --name 'Plumwick window test'")));
  ASSERT_FALSE(window.empty());
  // The button is at the centre; a window's points count from its top left.
  Xdotool("mousemove --window " + window + " 320 240 click 1");
  EXPECT_TRUE(StepUntilDone([&] { return clicks == 1; })) << "the click came through the window";

  Xdotool("windowsize " + window + " 800 600");
  ASSERT_TRUE(StepUntilDone([] { return Screen::Width() == 800; }));
  Step();
  EXPECT_EQ(Screen::Height(), 600);
  EXPECT_EQ(UiRect::Of(*corner).WorldCorners()[2], Vector3(800, 600, 0)) << "the UI is laid out afresh";
  Xdotool("mousemove --window " + window + " 400 300 click 1");
  EXPECT_TRUE(StepUntilDone([&] { return clicks == 2; })) << "the button is at the new centre";
}

}  // namespace
