#pragma once

#include "bridge/desktop_side.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/ui_rect.h"
#include "support/engine_test.h"

namespace plumwick::test {

/// A scene with a main camera and a canvas that scales as the panels' own do, on a screen of a chosen size, and taps
/// on what it shows.
class PanelTest : public ::test::EngineTest {
 protected:
  PanelTest() {
    // Painted only when a test reads the screen.
    kiln::Screen::SetWatched(false);
    DesktopSide::Get().adSeconds = 0.2f;
    Spawn(R"({"name": "_PMLibraryKiln_", "components": [{"type": "ZNApplication"}]})");
    MakeScene(1280, 720);
  }

  void MakeScene(int width, int height) {
    kiln::Screen::SetSize(width, height);
    const bool isLandscape = width > height;
    Spawn(R"({"name": "Main Camera", "tag": "MainCamera",
              "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 3.6,
                              "backgroundColor": "#FFF4DC"}]})");
    canvas = Spawn(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"},
              {"type": "CanvasScaler", "mode": "WithScreen", "matchWidthOrHeight": 0.5, "referenceResolution": )") +
                   (isLandscape ? "[1280, 720]" : "[720, 1280]") + "}]}")
                 ->GetComponent<kiln::Canvas>();
  }

  void SetChinese(bool isChinese) { DesktopSide::Get().replies[1402] = isChinese ? "chinese" : "english"; }

  /// A press and a release on the object's middle, each in a frame of its own.
  void Tap(const kiln::Ref<kiln::SceneObject>& object) {
    ASSERT_TRUE(object) << "nothing to tap";
    Tap(kiln::UiRect::Of(*object).ScreenPosition());
  }
  template <class T>
  void Tap(const kiln::Ref<T>& component) {
    ASSERT_TRUE(component) << "nothing to tap";
    Tap(kiln::Ref<kiln::SceneObject>(&component->Object()));
  }
  void Tap(kiln::Vector2 point) {
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kBegan, point);
    Step();
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kEnded, point);
    Step();
  }

  kiln::Ref<kiln::Canvas> canvas;
};

}  // namespace plumwick::test
