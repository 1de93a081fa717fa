#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using test::Near;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

class Drawing : public test::GraphicsTest {};

TEST_F(Drawing, SpritesAreSortedByLayerThenOrderThenDistanceAndShareOneDrawCall) {
  PixelCamera();
  // Each pair overlaps at the given offset; the second of each should end up in front.
  Square({1, 0, 0, 1}, {-300, 0, 5}, 100);
  Square({0, 1, 0, 1}, {-300, 0, 1}, 100);
  Square({0, 0, 1, 1}, {0, 0, 0}, 100, 1);
  Square({1, 0, 0, 1}, {0, 0, -5}, 100, 0);
  const Ref<SpriteRenderer> frontLayer = Square({0, 1, 0, 1}, {300, 0, 0}, 100, -5);
  frontLayer->sortingLayerName = "Foreground";
  Square({1, 0, 0, 1}, {300, 0, -5}, 100, 5);

  Step();
  const int64_t calls = Rendering::DrawCallCount();
  Step();
  EXPECT_EQ(Rendering::DrawCallCount() - calls, 1) << "six sprites of one texture and material, in any order";
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -300, 0), kGreen) << "nearer";
  EXPECT_EQ(At(screen, 0, 0), kBlue) << "higher order";
  EXPECT_EQ(At(screen, 300, 0), kGreen) << "higher layer";
  EXPECT_EQ(At(screen, -300, 80), kBlack);
}

TEST_F(Drawing, TransparentSpritesBlendOverWhatIsBehind) {
  PixelCamera({0, 0, 1, 1});
  Square({1, 0, 0, 0.5f}, {0, 0, 0}, 64);
  Step();
  EXPECT_TRUE(Near(At(Screen::Capture(), 0, 0), {128, 0, 127, 255}))
      << testing::PrintToString(At(Screen::Capture(), 0, 0));
}

TEST_F(Drawing, TheScreenshotIsAPngOfTheLastFrame) {
  PixelCamera({1, 1, 1, 1});
  Square({1, 0, 0, 1}, {0, 0, 0}, 200);
  Step();
  const std::string file = folder / "shot.png";
  Screen::SaveScreenshot(file);
  const Pixels shot = Pixels::Decode(ReadFile(file));
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  EXPECT_EQ(At(shot, 0, 0), kRed);
  EXPECT_EQ(At(shot, 0, 120), (Color32{255, 255, 255, 255}));
}

}  // namespace
