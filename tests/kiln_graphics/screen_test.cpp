/*
 * Checks the screen as shared state: its size, orientation, safe area and picture, and the way
 * scripts and asset files reach cameras, sprites and materials. A change of size resets the safe
 * area and makes the old picture stale, so the next capture paints a new one. While nobody
 * watches, frames pass without drawing and the capture does the work.
 */
#include "kiln/assets/resources.h"
#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;

class ScreenTest : public test::GraphicsTest {};

TEST_F(ScreenTest, ItsSizeOrientationAndSafeAreaHoldTogether) {
  int changes = 0;
  Screen::OnChanged().Add(nullptr, [&] { ++changes; });
  // The rectangle spans 80 to 2080 and -10 to 690. Cut to 1280 x 720 it keeps a width of 1200 and
  // a height of 690.
  Screen::SetSafeArea({80, -10, 2000, 700});
  EXPECT_EQ(Screen::SafeArea(), (Rect{80, 0, 1200, 690})) << "cut to the screen";
  Screen::SetOrientation(Orientation::kPortrait);
  EXPECT_EQ(Screen::Size(), Vector2(720, 1280));
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280})) << "a new size forgets the safe area";
  Screen::SetOrientation(Orientation::kPortrait);
  // The safe area and the first turn count as changes; asking for the orientation it already has
  // does not. Refused sizes leave the width alone.
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(Screen::SetSize(0, 100), Error);
  EXPECT_THROW(Screen::SetSize(100, 100000), Error);
  EXPECT_EQ(Screen::Width(), 720);

  PixelCamera({1, 0, 0, 1});
  Step();
  EXPECT_EQ(Screen::Capture().width, 720);
  EXPECT_EQ(Eval("return Screen.width, Screen.height, Screen.orientation == Orientation.Portrait"), "720,1280,true");
}

TEST_F(ScreenTest, AnUnwatchedScreenIsPaintedOnlyWhenRead) {
  Screen::SetWatched(false);
  PixelCamera({0, 1, 0, 1});
  Square({1, 0, 0, 1}, {}, 10);
  Step(3);
  // The total is compared with 0, so nothing may read the screen before this point.
  EXPECT_EQ(Rendering::DrawCallCount(), 0);
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(Screen::Capture(), 100, 0), (Color32{0, 255, 0, 255}));
}

TEST_F(ScreenTest, ScriptsDriveCamerasSpritesAndMaterials) {
  PixelCamera();
  // The script's sprite is 2 / 0.02 = 100 units wide, so it ends at 50 and the sample at 60 shows
  // the background.
  Eval(R"(
    local camera = Camera.main or Camera.allCameras[1]
    camera.backgroundColor = Color(0, 0, 1, 1)
    local square = SceneObject("Square")
    local renderer = square:AddComponent(SpriteRenderer)
    local texture = Texture(2, 2)
    for x = 0, 1 do for y = 0, 1 do texture:SetPixel(x, y, Color(1, 1, 1, 1)) end end
    renderer.sprite = Sprite(texture, Rect(0, 0, 2, 2), Vector2(0.5, 0.5), 0.02)
    renderer.material.color = Color(0, 1, 0, 1)
    renderer.sortingOrder = 3
  )");
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, 0, 0), (Color32{0, 255, 0, 255})) << "a material of its own, tinted";
  EXPECT_EQ(At(screen, 0, 60), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(Eval("return Material.Create('Kiln/Sprite').renderQueue, SortingLayers.Rank('UI')"), "3000,2");

  // A renderer's own material is a copy that it keeps; the shared one stays as it was.
  const Ref<SpriteRenderer> other = Square({1, 1, 1, 1}, {}, 10);
  EXPECT_EQ(other->SharedMaterial(), nullptr);
  // With no material set, the renderer copies the common sprite material. After a shared one is
  // assigned it has to copy again, or a change would reach every user of that material.
  const auto own = other->OwnMaterial();
  EXPECT_EQ(other->OwnMaterial(), own);
  own->SetMainColor({1, 0, 0, 1});
  EXPECT_EQ(Material::ForSprites()->MainColor(), Color::White());
  other->SetSharedMaterial(Material::ForSprites());
  EXPECT_NE(other->OwnMaterial(), Material::ForSprites());
}

}  // namespace

namespace {

using namespace kiln;

class ScreenPicture : public test::GraphicsTest {};

TEST_F(ScreenPicture, AResizedScreenIsPaintedAfreshWhenRead) {
  PixelCamera({0, 1, 0, 1});
  Step();
  // No Step follows the new size, so the capture itself has to paint at 300 x 200 instead of
  // returning the old frame.
  Screen::SetSize(300, 200);
  const Pixels resized = Screen::Capture();
  ASSERT_EQ(resized.width, 300);
  EXPECT_EQ(resized.At(150, 100), (Color32{0, 255, 0, 255}));
}

TEST_F(ScreenPicture, AMaterialFileNamesItsShader) {
  folder.Write("resources/Materials/glow.asset",
               R"({"type": "Material", "shaderName": "Kiln/Unlit", "numbers": {"_Color": [1, 0, 0, 1]}})");
  const auto material = Resources::Load<Material>("Materials/glow");
  // The shader is tested as well because the lines below reach through it.
  ASSERT_TRUE(material && material->shader);
  EXPECT_EQ(material->shader->shaderName, "Kiln/Unlit");
  EXPECT_EQ(material->MainColor(), (Color{1, 0, 0, 1}));
}

}  // namespace
