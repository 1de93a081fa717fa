/*
 * Checks the layout components by faking a screen and reading back the rectangles, positions and
 * camera sizes that result. A typical test sets the screen first, spawns a scene from JSON, and
 * steps a frame where a component reacts frame by frame; values that are already set when the
 * spawn returns are read without a step. Later changes in a test build on the state left by the
 * earlier ones, so the statements cannot be reordered freely.
 */
#include "bridge/channel.h"
#include "bridge/desktop_side.h"
#include "input/layout/adjust_camera_size_by_reference_resolution.h"
#include "input/layout/game_view_anchor.h"
#include "input/layout/safe_area_ui.h"
#include "input/layout/ui_anchor_fit_notch_screen.h"
#include "input/layout/ui_orientation_layout.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas_scaler.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

class LayoutTest : public test::EngineTest {
 protected:
  // `safe` is x, y, width and height, in pixels of the screen being set.
  void SetScreen(int width, int height, Rect safe) {
    Screen::SetSize(width, height);
    Screen::SetSafeArea(safe);
  }

  // Counts over the whole log so far, so the result is a running total: 1 after the first area, 2
  // after the second.
  int Reports() const {
    return static_cast<int>(std::ranges::count_if(
        Logged(), [](const std::string& line) { return line.find("New safe area applied") != std::string::npos; }));
  }
};

TEST_F(LayoutTest, ALongScreenHasAnEvenInsetAlongItsLength) {
  struct Case {
    int width, height;
    Rect platform, expected;
  };
  // On the first two screens, about 2.17 times as long as they are wide, the offset along the
  // length becomes 100 and the length loses 200: 132 turns into 100, and 2172 into 1972. The other
  // axis keeps its values. At 1920 x 1080, a ratio of about 1.78, the platform's rectangle comes
  // back unchanged.
  const Case cases[] = {
      {2436, 1125, {132, 63, 2172, 1062}, {100, 63, 1972, 1062}},
      {1125, 2436, {0, 102, 1125, 2202}, {0, 100, 1125, 2002}},
      {1920, 1080, {50, 0, 1820, 1080}, {50, 0, 1820, 1080}},
  };
  for (const Case& c : cases) {
    SetScreen(c.width, c.height, c.platform);
    EXPECT_EQ(SafeArea::Get(), c.expected) << c.width << " x " << c.height;
  }
}

TEST_F(LayoutTest, ASafeAreaPanelFollowsTheSafeAreaAndSaysSoOnce) {
  SetScreen(2436, 1125, {132, 63, 2172, 1062});
  const Ref<SceneObject> root = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}], "children": [
      {"name": "Safe", "components": [{"type": "UiRect"}, {"type": "SafeAreaUi", "ConformX": false}]}]})");
  const Ref<UiRect> panel = root->GetTransform().Child(0).Object().GetComponent<UiRect>();
  Step(3);
  // With ConformX off the panel spans the full width despite the inset of 132, so only the
  // vertical anchors follow the area. The top one is (63 + 1062) / 1125, which is exactly 1.
  EXPECT_EQ(panel->AnchorMin().x, 0);
  EXPECT_EQ(panel->AnchorMax().x, 1);
  EXPECT_FLOAT_EQ(panel->AnchorMin().y, 63.0f / 1125);
  EXPECT_FLOAT_EQ(panel->AnchorMax().y, 1125.0f / 1125);
  // Three frames have passed with the same area, and it was reported only once.
  EXPECT_EQ(Reports(), 1);
  EXPECT_THAT(Logged(),
              testing::Contains(testing::HasSubstr(
                  "New safe area applied to Safe: x=0, y=63, w=2436, h=1062 on full extents w=2436, h=1125")));

  // One frame is enough to notice a changed area. The top anchor drops to 1000 / 1125, about
  // 0.889.
  Screen::SetSafeArea({0, 0, 2436, 1000});
  Step();
  EXPECT_EQ(Reports(), 2);
  EXPECT_FLOAT_EQ(panel->AnchorMax().y, 1000.0f / 1125);

  // Without a UiRect there is nothing to anchor. The error is logged by the time the spawn
  // returns, and the object is gone after the next frame.
  Spawn(R"({"name": "Lost", "components": [{"type": "SafeAreaUi"}]})");
  EXPECT_THAT(TakeErrors(),
              testing::ElementsAre(testing::HasSubstr("Cannot apply safe area - no RectTransform found on Lost")));
  Step();
  EXPECT_FALSE(SceneObject::Find("Lost"));
}

TEST_F(LayoutTest, AnObjectPinsToAPointOfTheSafeAreaAndFollowsItsScale) {
  // The safe area is the whole screen, so the expected points are the camera's own edges: half the
  // height is 3.6, and half the width is 3.6 * 1280 / 720 = 6.4.
  SetScreen(1280, 720, {0, 0, 1280, 720});
  Spawn(R"({"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10], "components": [
      {"type": "Camera", "orthographic": true, "orthographicSize": 3.6}]})");
  const Ref<SceneObject> badge =
      Spawn(R"({"name": "Badge", "components": [{"type": "GameViewAnchor", "anchorPostion": "Bottom_Right"}]})");
  Step();
  EXPECT_NEAR(badge->GetTransform().Position().x, 6.4f, 1e-4f);
  EXPECT_NEAR(badge->GetTransform().Position().y, -3.6f, 1e-4f);
  EXPECT_EQ(badge->GetTransform().LocalPosition().z, 0);

  // A new anchor takes effect on the next frame, and replaces the position set by hand just before
  // it.
  badge->GetComponent<GameViewAnchor>()->anchorPostion = GameViewAnchor::GameViewAnchorPos::Top;
  badge->GetTransform().SetPosition({});
  Step();
  EXPECT_NEAR(badge->GetTransform().Position().y, 3.6f, 1e-4f);
  EXPECT_NEAR(badge->GetTransform().Position().x, 0, 1e-4f);
  // Moving the object is not a reason to pin it again: it stays at the origin until its scale
  // changes, which sends it back to the top.
  badge->GetTransform().SetPosition({});
  Step();
  EXPECT_EQ(badge->GetTransform().Position(), Vector3());
  badge->GetTransform().SetLocalScale(Vector3(2));
  Step();
  EXPECT_NEAR(badge->GetTransform().Position().y, 3.6f, 1e-4f);
}

TEST_F(LayoutTest, AnchoredRectanglesMoveInOnALongNotchScreen) {
  SetScreen(2340, 1080, {0, 0, 2340, 1080});
  // The answer has to be in place before the spawn, because the offset is expected right after it,
  // with no frame in between.
  DesktopSide::Get().replies[ZNChannelUtils::ACTION_RETURN_STR_IS_NOTCHSCREEN] = "Y";
  const Ref<SceneObject> root = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}], "children": [
      {"name": "Left", "components": [{"type": "UiRect"}, {"type": "UiAnchor", "side": "Left"},
                                       {"type": "UiAnchorFitNotchScreen"}]},
      {"name": "Top", "components": [{"type": "UiRect"}, {"type": "UiAnchor", "side": "Top"},
                                      {"type": "UiAnchorFitNotchScreen"}]}]})");
  const Ref<UiRect> left = SceneObject::Find("Left")->GetComponent<UiRect>();
  // The left rectangle moves in by 90 along the screen's length; the top one lies on the other
  // axis and stays put.
  EXPECT_EQ(left->AnchorMin(), Vector2(0, 0.5f));
  EXPECT_NEAR(left->AnchoredPosition().x, 90, 1e-3f);
  EXPECT_EQ(SceneObject::Find("Top")->GetComponent<UiRect>()->AnchoredPosition(), Vector2());
  // Each call to Fit adds to the present position, so a second one gives 90 + 90 = 180.
  SceneObject::Find("Left")->GetComponent<UiAnchorFitNotchScreen>()->Fit();
  EXPECT_NEAR(left->AnchoredPosition().x, 180, 1e-3f);

  // With the answer "N" Fit adds nothing, and the earlier 180 has gone once the side is set anew.
  DesktopSide::Get().replies[ZNChannelUtils::ACTION_RETURN_STR_IS_NOTCHSCREEN] = "N";
  SceneObject::Find("Left")->GetComponent<UiAnchor>()->SetSide(UiAnchor::Side::TopRight);
  SceneObject::Find("Left")->GetComponent<UiAnchorFitNotchScreen>()->Fit();
  EXPECT_EQ(left->AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(left->AnchoredPosition(), Vector2());
  (void)root;
}

TEST_F(LayoutTest, ACameraShowsItsReferenceHeightOrWidth) {
  SetScreen(2000, 1000, {0, 0, 2000, 1000});
  // Matching the height ignores the screen's shape: half of 7.68 world units is 3.84.
  const Ref<Camera> tall = Spawn(R"({"name": "A", "components": [{"type": "Camera", "orthographic": true},
      {"type": "AdjustCameraSizeByReferenceResolution"}]})")
                               ->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(tall->orthographicSize, 3.84f);
  // Matching the width depends on the aspect, here 2: the size has to be 13.66 / 2 / 2 = 3.415 to
  // show 13.66 units across.
  const Ref<Camera> wide = Spawn(R"({"name": "B", "components": [{"type": "Camera", "orthographic": true},
      {"type": "AdjustCameraSizeByReferenceResolution", "matchWidth": true}]})")
                               ->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(wide->orthographicSize * 2 * wide->Aspect(), 13.66f);
}

// Each rectangle takes its wide or its tall place, and the scaler its reference, as the screen crosses between the
// two; a square screen is wide, and a resize that stays on one side moves nothing and says nothing.
TEST_F(LayoutTest, AnOrientationLayoutPlacesItsTreeForTheScreenAndFollowsEveryTurn) {
  Screen::SetSize(1280, 720);
  // Each row of "wide" and "tall" holds x, y, width and height for the entry of "rects" at the
  // same index.
  const Ref<SceneObject> root = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
      {"type": "UiOrientationLayout", "rects": [{"object": "Box", "component": "UiRect"}],
       "wide": [[-300, 0, 400, 200]], "tall": [[0, 250, 600, 300]]}],
      "children": [{"name": "Box", "components": [{"type": "UiRect"}]}]})");
  const Ref<UiOrientationLayout> layout = root->GetComponent<UiOrientationLayout>();
  const Ref<UiRect> box = root->GetTransform().Child(0).Object().GetComponent<UiRect>();
  int turns = 0;
  // The listener is added after the spawn, so it counts only the turns that follow.
  layout->onTurned.Add(Owner(), [&turns] { ++turns; });
  struct Case {
    int width, height;
    Vector2 position, size, reference;
    int turns;
  };
  // The rows run in order on one layout, and `turns` is the total so far, so moving or removing a
  // row changes what the later ones expect.
  const Case cases[] = {
      {1280, 720, {-300, 0}, {400, 200}, {1280, 720}, 0},  // as it was made
      {720, 1280, {0, 250}, {600, 300}, {720, 1280}, 1},
      {600, 1300, {0, 250}, {600, 300}, {720, 1280}, 1},  // still tall
      {1000, 1000, {-300, 0}, {400, 200}, {1280, 720}, 2},
      {1300, 600, {-300, 0}, {400, 200}, {1280, 720}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {}", c.width, c.height));
    Screen::SetSize(c.width, c.height);
    Step();
    EXPECT_EQ(box->AnchoredPosition(), c.position);
    EXPECT_EQ(box->SizeDelta(), c.size);
    EXPECT_EQ(root->GetComponent<CanvasScaler>()->referenceResolution, c.reference);
    EXPECT_EQ(turns, c.turns);
  }
}

}  // namespace
}  // namespace plumwick
