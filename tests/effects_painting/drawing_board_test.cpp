/*
 * Stamps a brush onto a board texture through rays and screen lines, then reads the texture back
 * pixel by pixel. The board's quad is as many units wide as its texture has pixels, so texture
 * coordinates, world offsets and pixels convert easily. Stamps also mark cells of a coverage grid,
 * which Clear empties together with the picture. Tests that draw lines or look at the screen add a
 * camera tagged as the main one.
 */
#include "effects/painting/drawing_board.h"

#include "effects_support/shots.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::PMDrawingboard;

constexpr float kSide = 256;  // the board's quad, in pixels of the screen

class DrawingBoard : public test::GraphicsTest {
 protected:
  /// A quad of kSide pixels at the origin, facing the camera, with a board of 256 x 256 pixels.
  Ref<PMDrawingboard> Board(const std::function<void(PMDrawingboard&)>& setUp = {}) {
    const Ref<SceneObject> object = SceneObject::Create("Board");
    object->GetTransform().SetLocalScale({kSide, kSide, 1});
    object->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Quad");
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Kiln/Sprite"));
    object->AddComponent<MeshCollider>()->SetMesh(Mesh::Primitive("Quad"));
    const Ref<PMDrawingboard> board = object->AddComponent<PMDrawingboard>([&](PMDrawingboard& b) {
      // A plain white brush of 8 x 8 pixels lets the stroke's colour come through unchanged, and a
      // scale of 1 makes a stamp 8 pixels wide.
      b.PaintBrush = std::make_shared<Texture>(Pixels(8, 8, {255, 255, 255, 255}));
      if (setUp) setUp(b);
    });
    Step();
    return board;
  }

  /// A ray along z through the point of the quad at that texture coordinate.
  static Ray Through(float u, float v) { return Ray{{(u - 0.5f) * kSide, (v - 0.5f) * kSide, -10}, kForwardVector}; }

  // Truncates to a pixel index, so u and v must stay below 1; a value of 1 would give 256, one
  // past the last pixel.
  static Color32 BoardAt(const PMDrawingboard& board, float u, float v) {
    return board.Board()->Snapshot().At(static_cast<int>(u * 256), static_cast<int>(v * 256));
  }
};

TEST_F(DrawingBoard, StampsWhereTheRayMeetsTheBoardKeptInsideItsLimits) {
  const Ref<PMDrawingboard> board = Board();
  EXPECT_EQ(BoardAt(*board, 0.5f, 0.5f).a, 0) << "cleared to transparent white";
  EXPECT_TRUE(board->DrawPoint(Through(0.7f, 0.3f), {1, 0, 0, 1}, Vector2(1)));
  EXPECT_EQ(BoardAt(*board, 0.7f, 0.3f), (Color32{255, 0, 0, 255})) << "the texture's v runs up";
  EXPECT_TRUE(board->DrawPoint(Through(0.02f, 0.5f), {0, 0, 1, 1}, Vector2(1)));
  // The limit moves u = 0.02 to 0.06, which is pixel 0.06 x 256 = 15.36. The stamp reaches about 4
  // pixels to each side, so pixel 5 below stays clear.
  EXPECT_EQ(BoardAt(*board, 15.36f / 256, 0.5f), (Color32{0, 0, 255, 255})) << "moved in to u = 0.06";
  EXPECT_EQ(BoardAt(*board, 5.0f / 256, 0.5f).a, 0);

  const Ref<PMDrawingboard> round = Board([](PMDrawingboard& b) {
    b.IsCircleLimit = true;
    b.CircleLimitRadius = 0.3f;
  });
  round->DrawPoint(Through(0.9f, 0.5f), {0, 1, 0, 1}, Vector2(1));
  // The ray hits 0.4 from the centre, beyond the radius of 0.3, so the stamp moves to u = 0.5 +
  // 0.3 = 0.8.
  EXPECT_EQ(BoardAt(*round, 0.8f, 0.5f).g, 255) << "pulled onto the circle";
  EXPECT_EQ(BoardAt(*round, 0.9f, 0.5f).a, 0);

  const Ref<PMDrawingboard> inverted = Board([](PMDrawingboard& b) {
    b.IsCircleLimit = true;
    // A negative radius puts even the centre outside the circle. The direction from the centre to
    // itself has no length, so normalising it would give NaN.
    b.CircleLimitRadius = -1;
  });
  EXPECT_TRUE(inverted->DrawPoint(Through(0.5f, 0.5f), {0, 1, 0, 1}, Vector2(1)));
  EXPECT_EQ(BoardAt(*inverted, 0.5f, 0.5f).g, 255) << "a point on the centre stays there";
  EXPECT_EQ(inverted->FillCount(), 1);
}

TEST_F(DrawingBoard, OnlyItsOwnMeshColliderTakesStrokes) {
  const Ref<PMDrawingboard> board = Board();
  const Ref<SceneObject> box = SceneObject::Create("Box");
  box->AddComponent<BoxCollider>()->SetSize({1000, 1000, 1});
  // Stands between the ray's start at z = -10 and the board at z = 0, so a plain nearest-hit query
  // would find the box first.
  box->GetTransform().SetPosition({0, 0, -5});
  const Ref<PMDrawingboard> elsewhere = Board();
  // Moved without a Step afterwards, so the ray test has to go by the board's current position.
  elsewhere->GetTransform().SetPosition({600, 0, 0});
  EXPECT_TRUE(board->DrawPoint(Through(0.5f, 0.5f), Color::White(), Vector2(1))) << "behind a box";
  EXPECT_FALSE(elsewhere->DrawPoint(Through(0.5f, 0.5f), Color::White(), Vector2(1)));
  board->Object().GetComponent<MeshCollider>()->SetConvex(true);
  EXPECT_FALSE(board->DrawPoint(Through(0.5f, 0.5f), Color::White(), Vector2(1))) << "convex";
  EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("in a plane")));
}

TEST_F(DrawingBoard, CoverageCountsEachCellOnce) {
  const Ref<PMDrawingboard> board = Board();
  board->FillTileNum = 2;  // the grid keeps the side it was made with
  board->DrawPoint(Through(0.35f, 0.72f), Color::White(), Vector2(1));
  // In a grid of 10 x 10 both stamps fall into column 3, row 7, and count once.
  board->DrawPoint(Through(0.36f, 0.75f), Color::White(), Vector2(1));
  EXPECT_EQ(board->FillCount(), 1);
  // Adds cells 1 to 49, laid out 8 to a row, in rows 0 to 6. Row 7 with the cell already marked is
  // not reached, so the total is 49 + 1 = 50 of 100, and the share of 0.5 is met only after the
  // last stamp.
  for (int cell = 1; cell < 50; ++cell) {
    EXPECT_FALSE(board->IsFinishDraw(0.5f));
    board->DrawPoint(Through(0.1f * static_cast<float>(cell % 8) + 0.08f, 0.1f * static_cast<float>(cell / 8) + 0.08f),
                     Color::White(), Vector2(1));
  }
  EXPECT_EQ(board->FillCount(), 50);
  EXPECT_TRUE(board->IsFinishDraw(0.5f));
  board->Clear();
  EXPECT_EQ(board->FillCount(), 0);
  EXPECT_EQ(BoardAt(*board, 0.35f, 0.72f).a, 0);
}

TEST_F(DrawingBoard, SeamlessStrokesGoOnAtTheOppositeEdge) {
  const Ref<PMDrawingboard> board = Board([](PMDrawingboard& b) {
    b.IsSeamless = true;
    // Lifts the limit that would otherwise pull a stamp at 0.99 inwards, away from the edge it has
    // to cross.
    b.LimitRange = Vector2(1);
  });
  // The stamp is 16 pixels wide around pixel 253, so it runs about 5 pixels over the right edge,
  // and those must appear at the left.
  board->DrawPoint(Through(0.99f, 0.5f), {1, 0, 0, 1}, Vector2(2));
  EXPECT_EQ(BoardAt(*board, 0.99f, 0.5f).r, 255);
  EXPECT_EQ(BoardAt(*board, 1.0f / 256, 0.5f).a, 255) << "the copy one board to the left";
  EXPECT_EQ(BoardAt(*board, 0.5f, 0.5f).a, 0);
}

TEST_F(DrawingBoard, ALineStampsOneStepBeyondItsEndAndAGapOfZeroStillDraws) {
  const Ref<Camera> camera = PixelCamera();
  // Set before DrawLine, which is given screen positions and not a ray.
  camera->Object().tag = Camera::kMainTag;
  const Ref<PMDrawingboard> board = Board([](PMDrawingboard& b) { b.Linegap = 4; });
  // The board's left edge is 128 pixels left of the middle of the screen, so a start 100 to the
  // left is board pixel 28.
  const Vector3 start{kWidth / 2.0f - 100, kHeight / 2.0f, 0};
  board->DrawLine(start, start + Vector3(80, 0, 0), {1, 0, 0, 1}, Vector2(0.5f));
  const Pixels pixels = board->Board()->Snapshot();
  // With a Linegap of 4 the step is 80 / 4 = 20 pixels, so the last stamp lies at 80 + 20 = 100
  // from the start.
  EXPECT_EQ(pixels.At(28 + 100, 128).a, 255) << "one step beyond";
  EXPECT_EQ(pixels.At(28, 128).a, 0) << "not at the start";
  // Zero must not be divided by. The line of 50 pixels is then taken in one step, and the stamp
  // beyond its end lies 100 above the start.
  board->Linegap = 0;
  board->DrawLine(start, start + Vector3(0, 50, 0), {1, 0, 0, 1}, Vector2(0.5f));
  EXPECT_EQ(board->Board()->Snapshot().At(28, 128 + 100).a, 255);
}

TEST_F(DrawingBoard, TheBoardShowsOnTheObject) {
  const Ref<Camera> camera = PixelCamera({0.2f, 0.2f, 0.3f, 1});
  camera->Object().tag = Camera::kMainTag;
  const Ref<PMDrawingboard> board = Board([](PMDrawingboard& b) { b.ClearColor = Color::White(); });
  board->Clear();
  // The 41 stamps are about 5 pixels apart across and 16 wide, so they join into one wave.
  for (int i = 0; i <= 40; ++i) {
    const float t = static_cast<float>(i) / 40;
    board->DrawPoint(Through(0.1f + 0.8f * t, 0.5f + 0.3f * std::sin(t * 6.28f)), {0.9f, 0.3f, 0.1f, 1}, Vector2(2));
  }
  Step();
  test::KeepScreenshot("drawing_board");
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -100, -100), (Color32{255, 255, 255, 255}));
  // The wave begins at u = 0.1, which is 0.4 of the side left of the middle. The colour is the
  // stroke's in bytes: 0.9 x 255 is about 230, 0.3 x 255 about 77 and 0.1 x 255 about 26.
  EXPECT_TRUE(test::Near(At(screen, static_cast<int>(-0.4f * kSide), 0), {230, 77, 26, 255}));
}

}  // namespace
