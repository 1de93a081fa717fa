/*
 * Checks where rectangles end up, whether their anchors, pivots and sizes are set in C++, from Lua
 * or in scene JSON. Boxes hang under the fixture's canvas unless given a parent, and the expected
 * numbers assume a screen of 1280 x 720 whose centre is (640, 360). Setters are read back at once,
 * while results that depend on a spawned scene, an added scaler or a new screen size are read
 * after Step has run a frame.
 */
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/controls/scroll_view.h"
#include "kiln/ui/controls/slider.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "ui_test.h"

namespace {

using namespace kiln;
using testing::HasSubstr;

using Rectangles = test::UiTest;

TEST_F(Rectangles, HangInTheirParentsByAnchorsAndPivots) {
  const auto panel = Box("Panel", {0, 0}, {400, 200});
  const auto child = Box("Child", {}, {}, panel);
  UiRect& rect = UiRect::Of(*child);

  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect area;
    Vector2 local;
  };
  // The panel spans (-200, -100) to (200, 100) around its centre. The first case starts at the
  // anchor (-200, -100) and adds (10, 5), giving (-190, -95). The third is 400 + 0 wide and 30
  // high; its pivot (1, 1) picks the right end of the anchored edge, (200, 100), and -5 brings it
  // to (195, 100).
  const Case cases[] = {
      // A point anchor at the parent's bottom left, pivot at the child's bottom left.
      {{0, 0}, {0, 0}, {0, 0}, {50, 20}, {10, 5}, {0, 0, 50, 20}, {-190, -95}},
      // Stretched across the parent, less 20 each way, pivot in the middle.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {-180, -80, 360, 160}, {0, 0}},
      // Stretched along the top, pivot at the top right.
      {{0, 1}, {1, 1}, {1, 1}, {0, 30}, {-5, 0}, {-400, -30, 400, 30}, {195, 100}},
  };
  for (const Case& c : cases) {
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchoredPosition);
    // The area is measured from the child's own pivot, so the anchored position does not show in
    // it; the local position is where that pivot lies in the parent.
    EXPECT_EQ(rect.Area(), c.area);
    EXPECT_EQ(Vector2(child->GetTransform().LocalPosition()), c.local);
  }
}

TEST_F(Rectangles, FollowTheirTransformsAndTheirParentsSizes) {
  const auto panel = Box("Panel", {0, 0}, {400, 200});
  const auto child = Box("Child", {}, {100, 100}, panel);
  UiRect& rect = UiRect::Of(*child);
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetAnchoredPosition({-50, -50});

  // The anchor is the panel's top right corner, (200, 100), so a local (100, 20) reads back as
  // (-100, -80).
  child->GetTransform().SetLocalPosition({100, 20, 3});
  EXPECT_EQ(rect.AnchoredPosition(), Vector2(-100, -80)) << "the transform and the anchored position are one";

  // The corner moves out to (300, 150) and the anchored position stays (-100, -80), which puts the
  // child at (200, 70) without a frame in between.
  UiRect::Of(*panel).SetSizeDelta({600, 300});
  EXPECT_EQ(Vector2(child->GetTransform().LocalPosition()), Vector2(200, 70)) << "it keeps to its anchor";
  EXPECT_EQ(child->GetTransform().LocalPosition().z, 3);

  // Moving the lower left offset must leave the upper right one alone. That is (-100 + 50, -80 +
  // 50) = (-50, -30), so the size becomes -50 + 300 = 250 by -30 + 100 = 70.
  rect.SetOffsetMin({-300, -100});
  EXPECT_EQ(rect.OffsetMax(), Vector2(-50, -30));
  EXPECT_EQ(rect.Size(), Vector2(250, 70));
  EXPECT_THROW(rect.SetSizeDelta({NAN, 1}), Error);
}

TEST_F(Rectangles, KeepTheirPlaceInTheWorldWhenTheyMove) {
  const auto left = Box("Left", {-300, 0}, {200, 200});
  const auto right = Box("Right", {300, 0}, {200, 200});
  const auto child = Box("Child", {10, 10}, {20, 20}, left);
  // The child stands at -300 + 10 = -290 in the world and keeps that place, so from the new parent
  // at 300 it is at -590.
  child->GetTransform().SetParent(&right->GetTransform());
  EXPECT_EQ(UiRect::Of(*child).AnchoredPosition(), Vector2(-590, 10));
  EXPECT_EQ(UiRect::Of(*child).ScreenPosition(), Vector2(640 - 300 + 10, 360 + 10));
}

TEST_F(Rectangles, AreDrivenFromScripts) {
  const auto box = Box("Box", {0, 0}, {100, 100});
  Lua().Globals().Set("box", box);
  // Stretched over the canvas less 20 each way, the box is 1260 x 700. Both UiRect.Of and
  // GetComponent must reach the same rectangle.
  EXPECT_EQ(Eval("local rect = UiRect.Of(box)\n"
                 "rect.anchorMin = Vector2(0, 0); rect.anchorMax = Vector2(1, 1); rect.sizeDelta = Vector2(-20, -20)\n"
                 "return rect.rect.width, rect.size.y, box:GetComponent(UiRect).anchoredPosition.x"),
            "1260.0,700.0,0.0");
  EXPECT_THAT(ErrorOf("UiRect.Of(box).pivot = 3"), HasSubstr("Vector2"));
}

TEST_F(Rectangles, ComeFromScenes) {
  const auto spawned = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}],
      "children": [{"name": "Button", "components": [
          {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 80],
           "anchoredPosition": [20, -20]},
          {"type": "Image", "color": {"r": 1, "g": 0, "b": 0, "a": 1}}]}]})");
  Step();
  const UiRect& rect = *spawned->GetTransform().Child(0).Object().GetComponent<UiRect>();
  // The anchor is the canvas's top left, (0, 720) on a screen whose y grows upwards; adding (20,
  // -20) gives (20, 700).
  EXPECT_EQ(rect.ScreenPosition(), Vector2(20, 700));
}

TEST_F(Rectangles, LinkControlsToTheirPartsInScenes) {
  const auto spawned = Spawn(R"({"name": "Slider", "components": [
        {"type": "UiRect", "sizeDelta": [400, 40]}, {"type": "Image"},
        {"type": "Slider", "fill": {"object": "Fill"}, "handle": {"object": "Handle"}, "value": 0.25}],
      "children": [
        {"name": "Fill", "components": [{"type": "UiRect", "sizeDelta": [0, 0]}, {"type": "Image"}]},
        {"name": "Handle", "components": [{"type": "UiRect", "sizeDelta": [20, 40]}, {"type": "Image"}]}]})",
                             canvasObject->GetTransform());
  Step();
  const auto slider = spawned->GetComponent<Slider>();
  ASSERT_TRUE(slider->fill);
  EXPECT_EQ(slider->fill->Object().Name(), "Fill");
  // The slider shows its value by moving the fill's anchor: 0.25 between the default limits covers
  // a quarter of the width.
  EXPECT_EQ(slider->fill->AnchorMax(), Vector2(0.25f, 1));
  EXPECT_EQ(UiRect::Of(*spawned).ScreenPosition(), Vector2(640, 360));
}

TEST_F(Rectangles, TakeAbsurdFieldsFromScenesWithoutHarm) {
  const auto spawned = Spawn(R"({"name": "Root", "components": [
        {"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [0, -5], "matchWidthOrHeight": 1e30}],
      "children": [
        {"name": "Words", "components": [{"type": "Text", "text": "<size=1e30>big</size><color=#zz>x</color>",
            "fontSize": 1e30, "lineSpacing": -3, "minFontSize": -1, "shrinkToFit": true}]},
        {"name": "Round", "components": [{"type": "RawImage", "cornerRadius": -5, "cornerRadii": [1e30, 0, 0, 0]}]},
        {"name": "Slider", "components": [{"type": "Slider", "minValue": 10, "maxValue": -10, "value": 1e30}]},
        {"name": "List", "components": [{"type": "ScrollView", "elasticity": -1, "decelerationRate": 7}]}]})");
  Step(3);
  // A reference resolution of 0 by -5 gives no usable ratio, so the scale falls back to 1. The
  // slider's limits are the wrong way round, and its value ends at minValue, 10.
  EXPECT_EQ(spawned->GetComponent<Canvas>()->ScaleFactor(), 1);
  EXPECT_EQ(spawned->GetTransform().Find("Slider")->Object().GetComponent<Slider>()->GetValue(), 10);
  const auto words = spawned->GetTransform().Find("Words")->Object().GetComponent<Text>();
  EXPECT_FALSE(words->Layout().glyphs.empty());
}

TEST_F(Rectangles, ScaleByTheScreen) {
  CanvasScaler scaler;
  struct Case {
    ScreenMatch match;
    float weight;
    Vector2 screen;
    float scale;
  };
  // The expected scales follow from a default reference of 1280 x 720. At 2560 x 360 the ratios
  // are 2 and 0.5, and an even weight gives 1, their geometric mean, where a plain average would
  // give 1.25. At 2560 x 1080 they are 2 and 1.5: kExpand takes the smaller, kShrink the larger. A
  // screen without width yields 1.
  const Case cases[] = {
      {ScreenMatch::kWidthOrHeight, 0, {2560, 720}, 2},    {ScreenMatch::kWidthOrHeight, 1, {2560, 720}, 1},
      {ScreenMatch::kWidthOrHeight, 0.5f, {2560, 360}, 1}, {ScreenMatch::kExpand, 0, {2560, 1080}, 1.5f},
      {ScreenMatch::kShrink, 0, {2560, 1080}, 2},          {ScreenMatch::kWidthOrHeight, 0.5f, {0, 720}, 1},
  };
  for (const Case& c : cases) {
    scaler.screenMatch = c.match;
    scaler.matchWidthOrHeight = c.weight;
    EXPECT_FLOAT_EQ(scaler.ScaleFor(c.screen), c.scale) << c.screen.x << " x " << c.screen.y;
  }
  scaler.referenceResolution = {0, 720};
  EXPECT_EQ(scaler.ScaleFor({1280, 720}), 1) << "settings that make no sense";
}

TEST_F(Rectangles, OfACanvasCoverTheScreenAndFollowItsSize) {
  canvasObject->AddComponent<CanvasScaler>([](CanvasScaler& scaler) { scaler.referenceResolution = {640, 360}; });
  const auto corner = Box("Corner", {}, {100, 50});
  UiRect::Of(*corner).SetAnchors({1, 0}, {1, 0});
  UiRect::Of(*corner).SetPivot({1, 0});
  Step();
  EXPECT_EQ(canvas->ScaleFactor(), 2);
  EXPECT_EQ(UiRect::Of(*canvasObject).Size(), Vector2(640, 360));
  // Corner 3 is the bottom right. Pivot and anchor are both there, so it meets the screen's edge
  // whatever the scale, first at 1280 and later at 800.
  EXPECT_EQ(UiRect::Of(*corner).WorldCorners()[3], Vector3(1280, 0, 0));

  Screen::SetSize(800, 600);
  Step();
  EXPECT_EQ(UiRect::Of(*corner).WorldCorners()[3], Vector3(800, 0, 0)) << "a resized screen re-lays the canvas";
}

}  // namespace
