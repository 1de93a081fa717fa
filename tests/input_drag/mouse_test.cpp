#include "input/colliders/collider_event_trigger_listener.h"
#include "input/colliders/input_tool.h"
#include "input/drag/sprite_drag.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/system/text.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/image.h"
#include "kiln/ui/ui_rect.h"
#include "support/engine_test.h"
#include "support/virtual_display.h"

namespace plumwick {
namespace {

using namespace kiln;

/// A window under Xvfb, 640 x 480, whose middle holds a 3D collider with a listener and a draggable sprite, both
/// under a full-screen UI image that the event system hits.
class MouseOverUi : public test::EngineTest {
 protected:
  // The window goes before its display.
  ~MouseOverUi() override {
    Stop();
    unsetenv("DISPLAY");
  }

  void SetUpWindow() {
    setenv("DISPLAY", display.Name().c_str(), 1);
    Screen::SetSize(640, 480);
    Screen::OpenWindow("Plumwick mouse test");
    Spawn(R"({"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "orthographic": true, "orthographicSize": 2.4}]})");
    const Ref<SceneObject> box = Spawn(R"({"name": "Box", "components": [{"type": "BoxCollider"}]})");
    ColliderEventTriggerListener::Get(box)->OnClick.Add(Owner(), [this](Ref<SceneObject>) { ++clicks; });
    const Ref<SceneObject> stone = Spawn(R"({"name": "Stone", "components": [{"type": "SpriteRenderer"},
        {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "SpriteDrag"}]})");
    stone->GetComponent<SpriteDrag>()->OnBeginDragAction.Add(Owner(), [this](Ref<SpriteDrag>) { ++drags; });

    const Ref<SceneObject> canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    cover = SceneObject::Create("Cover", &canvas->GetTransform());
    UiRect::Of(*cover).SetAnchors({0, 0}, {1, 1});
    UiRect::Of(*cover).SetSizeDelta({0, 0});
    cover->AddComponent<Image>()->color = {0, 0, 1, 0.5f};
    Step(3);
    window = std::string(Trim(display.Xdotool("search --sync --name 'Plumwick mouse test'")));
  }

  /// Presses the real mouse in the window's middle, holds it for a few frames, and lets it go.
  void ClickTheMiddle() {
    display.Xdotool("mousemove --window " + window + " 320 240 mousedown 1");
    ASSERT_TRUE(StepUntil([] { return Input::IsMouseButtonHeld(0); }));
    Step(3);
    display.Xdotool("mouseup 1");
    ASSERT_TRUE(StepUntil([] { return !Input::IsMouseButtonHeld(0); }));
    Step();
  }

  test::VirtualDisplay display;
  std::string window;
  Ref<SceneObject> cover;
  int clicks = 0;
  int drags = 0;
};

TEST_F(MouseOverUi, AMousePressOverTheUiReachesNeitherTheColliderNorTheSpriteAsAFingersDoesNot) {
  ASSERT_TRUE(test::VirtualDisplay::CanRun()) << "scripts/setup installs Xvfb and xdotool";
  ASSERT_TRUE(display.IsUp());
  SetUpWindow();
  ASSERT_FALSE(window.empty());

  ClickTheMiddle();
  EXPECT_EQ(clicks, 0) << "the UI covers the collider";
  EXPECT_EQ(drags, 0) << "and the sprite";

  // A finger there agrees.
  Input::FeedTouch(0, TouchPhase::kBegan, {320, 240});
  Step(3);
  EXPECT_TRUE(InputTool::CheckMouseOnUI());
  Input::FeedTouch(0, TouchPhase::kEnded, {320, 240});
  Step(2);
  EXPECT_EQ(clicks + drags, 0);

  // Without the cover the same press clicks the collider and drags the sprite.
  cover->SetActive(false);
  Step();
  ClickTheMiddle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drags, 1);
}

}  // namespace
}  // namespace plumwick
