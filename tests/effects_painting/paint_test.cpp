/*
 * Checks the painting component by drawing strokes at known texels, merging them and reading the
 * canvas back as pixels. Paint from the colour, scratch and pattern modes waits in a temporary
 * picture until RenderTempToCanvas or a frame puts it on the canvas, while erasing changes the
 * canvas at once, so the order of DrawLine, merge and read matters. One test runs the modes
 * through a camera with fed mouse input, another through scripts, and the last sets sorting on an
 * inactive object.
 */
#include "effects/painting/paint.h"

#include "effects_support/shots.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::Paint;
using test::Near;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

// One flat colour all over, so a check tells which picture was stamped there, wherever in the
// picture the texel falls.
std::shared_ptr<Texture> Plain(Color32 color, int side = 16) {
  return std::make_shared<Texture>(Pixels(side, side, color));
}

class Painting : public test::GraphicsTest {
 protected:
  /// A canvas of 512 x 512 texels at the world's origin.
  Ref<Paint> Canvas(const std::function<void(Paint&)>& setUp = {}) {
    // The settings are changed while the component is being added, so start values such as
    // startCanvasColor are in place before the canvas is first filled.
    return SceneObject::Create("Canvas")->AddComponent<Paint>([&](Paint& paint) {
      if (setUp) setUp(paint);
    });
  }

  /// The world point of a texel of a canvas at the origin.
  static Vector3 AtTexel(float x, float y) { return {(x - 256) / 100, (y - 256) / 100, 0}; }

  // Takes a new snapshot on each call, so two calls around a merge show the canvas before and
  // after it.
  static Color32 CanvasAt(const Paint& paint, int x, int y) {
    return paint.GetCanvasRenderTexture()->Snapshot().At(x, y);
  }
};

TEST_F(Painting, StampsFollowThePathAtTheSpacingAndCarryTheRemainder) {
  const Ref<Paint> paint = Canvas();
  // The 10.5 texels to the second point leave 0.5 over, and 2 more make 2.5, which leaves 0.5
  // again. At the end 0.5 + 2.5 = 3 fits a spacing of 1 exactly.
  paint->DrawLine(AtTexel(100, 100));
  paint->DrawLine(AtTexel(110.5f, 100));
  EXPECT_NEAR(paint->Remainder(), 0.5f, 1e-3f);
  paint->DrawLine(AtTexel(110.5f, 100));
  EXPECT_EQ(paint->Path().size(), 2u) << "the same point again adds nothing";
  paint->DrawLine(AtTexel(112.5f, 100));
  EXPECT_NEAR(paint->Remainder(), 0.5f, 1e-3f);
  paint->drawSpacing = 0;
  paint->DrawLine(AtTexel(115, 100));
  EXPECT_NEAR(paint->Remainder(), 0, 1e-3f) << "a spacing of 0 acts as 1";
}

TEST_F(Painting, AColourStrokeJoinsTheCanvasWithSoftEdgesThatKeepTheirColour) {
  const Ref<Paint> paint = Canvas([](Paint& p) { p.brushColor = {1, 0, 0, 1}; });
  paint->DrawLine(AtTexel(250, 256));
  EXPECT_EQ(CanvasAt(*paint, 250, 256), kWhite) << "the stroke is pending until it is merged";
  paint->RenderTempToCanvas();
  EXPECT_TRUE(Near(CanvasAt(*paint, 250, 256), kRed));
  EXPECT_TRUE(Near(CanvasAt(*paint, 250, 320), kWhite)) << "beyond the brush";
  // 22 texels from the centre lies in the brush's soft rim. Red over white keeps red at 255 at any
  // coverage and lowers green and blue alike; weighting the colour by its coverage twice would
  // pull red below 255.
  const Color32 edge = CanvasAt(*paint, 250, 256 + 22);
  EXPECT_GT(edge.g, 10);
  EXPECT_LT(edge.g, 245);
  EXPECT_EQ(edge.r, 255) << "an edge fades to the canvas without darkening";
  EXPECT_NEAR(edge.g, edge.b, 1);
}

TEST_F(Painting, EraseMakesTheCanvasTransparentUnderTheBrushAtOnce) {
  const Ref<Paint> paint = Canvas();
  paint->SetMode(Paint::Mode::Erase);
  paint->DrawLine(AtTexel(256, 256));
  // No merge comes before this read, unlike in the colour test.
  EXPECT_EQ(CanvasAt(*paint, 256, 256).a, 0);
  EXPECT_EQ(CanvasAt(*paint, 256, 400), kWhite);
}

TEST_F(Painting, ScratchModesRevealTheHiddenPicture) {
  for (const Paint::Mode mode : {Paint::Mode::Scratch, Paint::Mode::ScratchCover}) {
    const Ref<Paint> paint = Canvas([](Paint& p) {
      p.scratchTexture = Plain(kBlue, 64);
      // With this off the canvas starts as plain green and not as the hidden picture, so blue can
      // only come from scratching.
      p.startClearWithScratchTexture = false;
      p.startCanvasColor = {0, 1, 0, 1};
    });
    paint->SetMode(mode);
    EXPECT_EQ(paint->brushColor.r, 1) << "a black brush turns white for scratching";
    paint->DrawLine(AtTexel(256, 256));
    if (mode == Paint::Mode::ScratchCover) {
      EXPECT_EQ(CanvasAt(*paint, 256, 256).a, 0) << "the cover is erased";
    }
    // ScratchCover has cut its hole by now, and the merge fills it with the hidden picture, so
    // both modes end up blue.
    paint->RenderTempToCanvas();
    EXPECT_TRUE(Near(CanvasAt(*paint, 256, 256), kBlue)) << static_cast<int>(mode);
    EXPECT_EQ(CanvasAt(*paint, 256, 400), kGreen);
    paint->Object().DestroyNow();
  }
}

TEST_F(Painting, PatternsAreStampedInTurnAndNothingIsDrawnWithoutThem) {
  const Ref<Paint> bare = Canvas([](Paint& p) { p.mode = Paint::Mode::Pattern; });
  bare->DrawLine(AtTexel(50, 256));
  bare->RenderTempToCanvas();
  EXPECT_EQ(CanvasAt(*bare, 50, 256), kWhite) << "no pattern pictures";

  const Ref<Paint> paint = Canvas([](Paint& p) {
    // Points 100 texels apart at a spacing of 100 give one stamp each. The stamp at x = 100 + 100
    // * i shows picture i % 3, so the fourth, at 400, is red again.
    p.drawSpacing = 100;
    p.mode = Paint::Mode::Pattern;
    p.brushColor = Color::White();  // it tints the patterns
  });
  paint->patternTextures = {Plain(kRed), Plain(kGreen), Plain(kBlue)};
  for (int i = 0; i < 4; ++i) paint->DrawLine(AtTexel(100 + 100 * i, 256));
  paint->RenderTempToCanvas();
  EXPECT_EQ(CanvasAt(*paint, 100, 256), kRed);
  EXPECT_EQ(CanvasAt(*paint, 200, 256), kGreen);
  EXPECT_EQ(CanvasAt(*paint, 300, 256), kBlue);
  EXPECT_EQ(CanvasAt(*paint, 400, 256), kRed);
}

TEST_F(Painting, SettingAModeTurnsOnlyABlackBrushWhiteAndOnlyForScratching) {
  struct Case {
    Paint::Mode mode;
    Color before;
    Color after;
  };
  // The third row shows that a coloured brush is kept even for scratching, the last two that black
  // is kept in other modes.
  const Case cases[] = {
      {Paint::Mode::Scratch, Color::Black(), Color::White()},
      {Paint::Mode::ScratchCover, Color::Black(), Color::White()},
      {Paint::Mode::Scratch, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {Paint::Mode::Color, Color::Black(), Color::Black()},
      {Paint::Mode::Erase, Color::Black(), Color::Black()},
  };
  const Ref<Paint> paint = Canvas();
  for (const Case& c : cases) {
    // Set in each round, as SetMode may have changed it in the round before.
    paint->brushColor = c.before;
    paint->SetMode(c.mode);
    EXPECT_EQ(paint->brushColor.ToVector(), c.after.ToVector()) << static_cast<int>(c.mode);
  }
}

TEST_F(Painting, ClearingWithATextureTakesItsSizeAndPicture) {
  const Ref<Paint> paint = Canvas();
  paint->ClearWithTexture(Plain(kRed, 300), Color::White());
  EXPECT_EQ(paint->canvasWidth, 300);
  EXPECT_EQ(paint->GetCanvasRenderTexture()->Width(), 300);
  EXPECT_EQ(CanvasAt(*paint, 10, 10), kRed);
  // 300 texels at 100 to the unit make a quad 3 units wide, so the mesh must be resized along with
  // the canvas.
  const Bounds bounds = paint->Object().GetComponent<MeshFilter>()->sharedMesh->GetBounds();
  EXPECT_NEAR(bounds.size.x, 3, 1e-5f);
  paint->Clear();
  EXPECT_EQ(CanvasAt(*paint, 10, 10), (Color32{255, 255, 255, 0})) << "transparent white";
  // A width of 0 is refused with an error, and the canvas keeps its 300 texels.
  paint->ClearWithNewSize(0, 10, Color::White());
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("0 x 10")));
  EXPECT_EQ(paint->canvasWidth, 300);
}

TEST_F(Painting, AModeChangeMergesThePendingStrokeAtTheNextFrame) {
  const Ref<Paint> paint = Canvas([](Paint& p) { p.brushColor = {1, 0, 0, 1}; });
  paint->DrawLine(AtTexel(256, 256));
  // Written to the field and not through SetMode, so the component can only notice it in the next
  // frame. The stroke must still land as red paint, not as an erasure.
  paint->mode = Paint::Mode::Erase;
  Step();
  EXPECT_TRUE(Near(CanvasAt(*paint, 256, 256), kRed));
}

TEST_F(Painting, EveryModeShowsOnTheScreen) {
  PixelCamera({0.2f, 0.2f, 0.3f, 1});
  const Ref<Paint> paint = Canvas([](Paint& p) {
    p.scratchTexture = Plain(kBlue, 64);
    p.startClearWithScratchTexture = false;
    p.patternTextures = {Plain(kRed, 24), Plain(kGreen, 24)};
    p.brushScale = 0.75f;
  });
  paint->GetTransform().SetLocalScale(Vector3(100));  // a texel is a pixel of the screen
  const auto stroke = [&](Paint::Mode mode, Color color, float y) {
    paint->SetMode(mode);
    // Comes after SetMode, which would turn a black brush white in the scratch modes.
    paint->brushColor = color;
    // A mode change merges what is pending at the next frame, so this frame goes by before the new
    // points are drawn.
    Step();
    for (float x = 60; x <= 452; x += 8) paint->DrawLine({x - 256, y - 256, 0});
    // The button goes down and up in successive frames. Nothing here calls RenderTempToCanvas, so
    // the merge is left to the component.
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    Step();
  };
  stroke(Paint::Mode::Color, {1, 0, 0, 1}, 440);
  stroke(Paint::Mode::Erase, Color::Black(), 350);
  stroke(Paint::Mode::Scratch, Color::White(), 260);
  stroke(Paint::Mode::ScratchCover, Color::White(), 170);
  // At 40 apart the 24-texel pictures don't cover each other, and both can be seen in the
  // screenshot.
  paint->drawSpacing = 40;
  stroke(Paint::Mode::Pattern, Color::White(), 80);
  Step();
  const Pixels screen = Screen::Capture();
  test::KeepScreenshot("paint");
  // The offsets count from the middle of the screen, where texel (256, 256) lies. Row 440 is thus
  // 184 pixels up, and row 20, below all the strokes, keeps the white canvas.
  EXPECT_TRUE(Near(At(screen, 0, 440 - 256), kRed));
  EXPECT_TRUE(Near(At(screen, 0, 350 - 256), {51, 51, 77, 255})) << "erased to the background";
  EXPECT_TRUE(Near(At(screen, 0, 260 - 256), kBlue));
  EXPECT_TRUE(Near(At(screen, 0, 170 - 256), kBlue));
  EXPECT_TRUE(Near(At(screen, 0, 20 - 256), kWhite));
}

TEST_F(Painting, ScriptsDriveTheCanvas) {
  // The results come back joined by commas: the mode as the number 2, then 1.0 for the brush's
  // red, as SetMode has turned the black brush white.
  EXPECT_EQ(Eval("local paint = SceneObject('Canvas'):AddComponent(Paint)\n"
                 "paint:SetMode(Paint.Mode.Scratch)\n"
                 "paint:DrawLine(Vector3(0, 0, 0)); paint:RenderTempToCanvas(); paint:Clear(Color(1, 0, 0, 1))\n"
                 "return paint.mode, paint.brushColor.r, paint:GetCanvasRenderTexture().width, paint.sortingOrder"),
            "2,1.0,512,0");
}

TEST_F(Painting, SortingSetWhileTheObjectIsInactiveReachesTheRendererOnceItIsActive) {
  const Ref<SceneObject> object = SceneObject::Create("Canvas");
  object->SetActive(false);
  const Ref<Paint> paint = object->AddComponent<Paint>();
  paint->SetSortingOrder(3);
  paint->SetSortingLayerName("Front");
  EXPECT_EQ(paint->SortingOrder(), 3);
  object->SetActive(true);
  const Ref<MeshRenderer> renderer = object->GetComponent<MeshRenderer>();
  // Stops the test if there is no renderer, as the next lines dereference it.
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->sortingOrder, 3);
  EXPECT_EQ(renderer->sortingLayerName, "Front");
}

}  // namespace
