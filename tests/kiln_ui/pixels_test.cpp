/*
 * Draws canvases headlessly and compares single pixels of the captured screen with expected
 * colours. A test builds graphics with Plain or Box, calls Frame to run the engine, and then reads
 * through At or InkIn, which share one capture per frame. Whatever a test changes after reading
 * shows up only after another Frame. Offsets count pixels from the centre of a 1280 x 720 screen,
 * y upwards, so a rectangle's canvas coordinates can be read off as pixels where the canvas is
 * unscaled.
 */
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/rendering.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/image.h"
#include "kiln/ui/mask.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"
#include "ui_test.h"

namespace {

using namespace kiln;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Compares red, green and blue but not alpha. The tolerance absorbs rounding in blends, where half
// of 255 may come out as 127 or 128.
bool Near(Color32 a, Color32 b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// An orthographic camera on a black background for which a unit is a pixel, with the origin at the screen's centre.
Ref<Camera> PixelCamera() {
  return SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& camera) {
    camera.orthographic = true;
    // The size is half the visible height, so 360 shows 720 units on 720 rows.
    camera.orthographicSize = 360;
    camera.backgroundColor = Color::Black();
    camera.GetTransform().SetPosition({0, 0, -10});
  });
}

// Keeps a camera and the latest capture for the tests below.
class UiPixels : public test::UiTest {
 protected:
  UiPixels() {
    // At adds its offsets to (640, 360), so the screen must have this size before anything is
    // drawn or read.
    Screen::SetSize(1280, 720);
    camera = PixelCamera();
  }

  Ref<Image> Plain(const std::string& name, Vector2 position, Vector2 size, Color color,
                   Ref<SceneObject> parent = nullptr) {
    const auto image = Box(name, position, size, parent)->AddComponent<Image>();
    image->color = color;
    return image;
  }

  /// The pixel so far from the centre of the screen.
  Color32 At(int x, int y) {
    // The screen is captured on the first read after a Frame and reused for later ones, so several
    // checks look at the same picture.
    if (!shot) shot = Screen::Capture();
    return shot->At(640 + x, 360 + y);
  }

  /// How many pixels of a block around a point of the screen are not the background.
  int InkIn(const Rect& block) {
    if (!shot) shot = Screen::Capture();
    int count = 0;
    // The start is truncated and the end compared as a float, so partly covered pixels count at
    // both edges: x = 10.6 with width 5 visits columns 10 to 15. The block must lie on the screen.
    for (int y = static_cast<int>(block.y); y < block.y + block.height; ++y) {
      for (int x = static_cast<int>(block.x); x < block.x + block.width; ++x) count += !(shot->At(x, y) == kBlack);
    }
    return count;
  }

  // Saves a picture for a person to look at, and only when the environment variable names a
  // folder; no check depends on it.
  void Look(const std::string& name) {
    if (const char* shots = std::getenv("PLUMWICK_TEST_SHOTS")) Screen::SaveScreenshot(std::string(shots) + "/" + name);
  }

  void Frame() {
    // Without this, At and InkIn would go on reading the picture of an earlier frame.
    shot.reset();
    Step();
  }

  Ref<Camera> camera;
  // Empty from Frame until the first At or InkIn; code that reads it directly must come after one
  // of them.
  std::optional<Pixels> shot;
};

TEST_F(UiPixels, DrawChildrenOverParentsAndInsideTheirMasks) {
  const auto back = Plain("Back", {0, 0}, {600, 300}, {0, 0, 1, 1});
  // The window spans x from -250 to -50 and y from -100 to 100. Its child is centred at -150 + 100
  // = -50 and would reach from -200 to 100, so the mask has to cut it at -50.
  const auto window = Plain("Window", {-150, 0}, {200, 200}, {0, 1, 0, 1}, back->Object());
  window->Object().AddComponent<Mask>();
  Plain("Inside", {100, 0}, {300, 100}, {1, 0, 0, 1}, window->Object());
  const auto hidden = Plain("Hidden", {150, 0}, {100, 100}, {1, 1, 1, 1});
  hidden->Object().AddComponent<Mask>([](Mask& mask) { mask.showGraphic = false; });
  // Half magenta over the blue back gives red 0.5 x 255 = 128 and leaves blue at 255. The hidden
  // mask ends at y = 50, so the check at y = 80 sees plain blue although this child reaches 150.
  Plain("Through", {0, 0}, {300, 300}, {1, 0, 1, 0.5f}, hidden->Object());
  Frame();
  Look("masks.png");

  EXPECT_EQ(At(-150, 90), (Color32{0, 255, 0, 255})) << "the mask's own graphic shows";
  EXPECT_EQ(At(-100, 0), kRed) << "the child inside the mask";
  EXPECT_EQ(At(-40, 0), kBlue) << "the child is cut off at the mask's edge";
  EXPECT_TRUE(Near(At(150, 0), {128, 0, 255, 255})) << "a hidden mask still cuts; its child blends over the back";
  EXPECT_EQ(At(150, 80), kBlue);
  EXPECT_EQ(At(150, 200), kBlack);
}

TEST_F(UiPixels, FadeWithTheirGroupsAndRoundTheirCorners) {
  const auto faded = Plain("Faded", {-300, 0}, {200, 200}, {1, 0, 0, 1});
  faded->Object().AddComponent<CanvasGroup>([](CanvasGroup& group) { group.alpha = 0.5f; });
  const auto round = Box("Round", {200, 0}, {200, 100})->AddComponent<RawImage>();
  round->color = {0, 0, 1, 1};
  round->cornerRadius = 40;
  // A zero leaves that corner to cornerRadius, which is why the left corners are still cut at 40.
  round->cornerRadii = {0, 0, 0, 10};  // the bottom right is sharper
  Frame();
  Look("rounded.png");

  EXPECT_TRUE(Near(At(-300, 0), {128, 0, 0, 255}));
  EXPECT_EQ(At(200, 0), kBlue);
  EXPECT_EQ(At(101, 49), kBlack) << "a round corner leaves its tip";
  EXPECT_EQ(At(104, 0), kBlue);
  // The rectangle's bottom right is (300, -50). With radius 10 the corner's circle is centred at
  // (290, -40) and this pixel is about 7 away, so it is filled; with radius 40 the centre would be
  // (260, -10) and the pixel about 50 away, outside.
  EXPECT_EQ(At(295, -45), kBlue) << "the sharper corner keeps more";
  EXPECT_EQ(At(101, -48), kBlack);
}

TEST_F(UiPixels, SliceASpriteSoThatItsBorderKeepsItsSize) {
  // A 30 x 30 picture, red at its 10-pixel border and blue inside.
  Pixels picture(30, 30, kRed);
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 20; ++x) picture.At(x, y) = kBlue;
  }
  auto texture = std::make_shared<Texture>(std::move(picture));
  // Point filtering keeps red and blue from mixing where the border meets the middle.
  texture->filter = TextureFilter::kPoint;
  const auto image = Box("Sliced", {0, 0}, {300, 200})->AddComponent<Image>();
  image->sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 30, 30}, Vector2(0.5f), 100, Vector4(10));
  Frame();
  EXPECT_EQ(At(-145, 0), kRed);
  // The image's left edge is at -150, so the border ends at -140. Stretching the whole picture
  // tenfold would make it 100 pixels wide and this pixel red.
  EXPECT_EQ(At(-135, 0), kBlue) << "the border stays 10 pixels wide";
  EXPECT_EQ(At(0, 95), kRed);
  EXPECT_EQ(At(0, 80), kBlue);
}

TEST_F(UiPixels, ShowEnglishAndChineseTextInTheColoursItsTagsName) {
  const auto text = Box("Words", {0, 100}, {1000, 100})->AddComponent<Text>();
  text->text = "Hello <color=#FF0000>world</color>";
  text->fontSize = 60;
  const auto chinese = Box("Chinese", {0, -100}, {1000, 100})->AddComponent<Text>();
  chinese->text = "你好，<b>世界</b>";
  chinese->fontSize = 60;
  chinese->color = {0, 1, 0, 1};
  Frame();
  Look("text.png");

  const TextLayout layout = text->Layout();
  // Tags yield no glyphs but the space does: "Hello" takes 0 to 4, the space 5, and the w of
  // "world" is glyph 6.
  ASSERT_EQ(layout.glyphs.size(), 11u);
  const Rect hello = layout.glyphs[0].box, world = layout.glyphs[6].box;
  // Layout boxes are relative to the centre of the text's rectangle, so the screen's centre and
  // the rectangle's position are added.
  const auto screenOf = [](const Rect& box, Vector2 centre) {
    return Rect{640 + centre.x + box.x, 360 + centre.y + box.y, box.width, box.height};
  };
  EXPECT_GT(InkIn(screenOf(hello, {0, 100})), 100);
  // The tagged word is red, the rest white.
  int red = 0, white = 0;
  // Reads the capture directly, which works because the InkIn call above has already taken it. The
  // rows enclose the first text, whose rectangle spans y from 410 to 510, and leave out the green
  // one. Blended edge pixels may count as neither colour.
  for (int x = 0; x < 1280; ++x) {
    for (int y = 400; y < 520; ++y) {
      const Color32 pixel = shot->At(x, y);
      red += pixel.r > 200 && pixel.g < 50;
      white += pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
    }
  }
  EXPECT_GT(red, 300);
  EXPECT_GT(white, 300);
  EXPECT_GT(world.x, hello.x);

  const TextLayout chineseLayout = chinese->Layout();
  ASSERT_EQ(chineseLayout.glyphs.size(), 5u);
  for (const TextLayout::Glyph& glyph : chineseLayout.glyphs) {
    EXPECT_GT(InkIn(screenOf(glyph.ink, {0, -100})), 100) << "every character has its ink";
  }
  const int plain = InkIn(screenOf(chineseLayout.glyphs[0].ink, {0, -100}));
  EXPECT_EQ(At(static_cast<int>(chineseLayout.glyphs[0].ink.Center().x), -100).b, 0) << "the text is green";
  EXPECT_GT(plain, 0);
}

TEST_F(UiPixels, AreDrawnByTheirCameraInCameraSpace) {
  canvas->mode = CanvasMode::kCamera;
  canvas->camera = camera;
  canvas->planeDistance = 50;
  Plain("Square", {0, 0}, {200, 200}, {1, 0, 0, 1});
  SceneObject::Create("Square")->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    // One texel at one pixel per unit, scaled by 100, makes a square of 100 pixels, which shows
    // that sprites and the canvas share the camera's scale.
    s.sprite = std::make_shared<Sprite>(Texture::White(), Rect{0, 0, 1, 1}, Vector2(0.5f), 1);
    s.color = {0, 0, 1, 1};
    s.GetTransform().SetPosition({300, 0, 0});
    s.GetTransform().SetLocalScale({100, 100, 1});
  });
  Frame();
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(300, 0), kBlue);
  EXPECT_EQ(At(0, 150), kBlack);
}

TEST_F(UiPixels, AreDrawnByACameraThatTheCanvasCarries) {
  // The fixture's camera is switched off so that the picture comes from the canvas's own camera.
  camera->SetEnabled(false);
  const int ui = LayerFromName("UI");
  canvasObject->SetLayer(ui);
  canvasObject->GetTransform().SetPosition({3, 4, 5});
  const auto eye =
      SceneObject::Create("UI Camera", &canvasObject->GetTransform())->AddComponent<Camera>([&](Camera& c) {
        c.orthographic = true;
        c.orthographicSize = 5;
        // This camera sees just the UI layer, so the canvas and the square are both put on it.
        c.cullingMask = 1 << ui;
        c.backgroundColor = Color::Black();
        c.GetTransform().SetLocalPosition({0, 0, -100});
      });
  canvas->mode = CanvasMode::kCamera;
  canvas->camera = eye;
  const auto square = Plain("Square", {200, 0}, {100, 100}, {1, 0, 0, 1});
  square->Object().SetLayer(ui);
  // The camera is a child of the canvas, so moving the canvas to face it would carry the camera
  // along; a second frame would reveal such a drift.
  Frame();
  Frame();
  EXPECT_EQ(canvasObject->GetTransform().Position(), Vector3(3, 4, 5)) << "it stays where it stands";
  // The view is 2 x 5 = 10 units high and must hold 720 canvas units, hence 10 / 720.
  EXPECT_FLOAT_EQ(canvasObject->GetTransform().LocalScale().y, 10.0f / 720);
  EXPECT_EQ(At(200, 0), kRed);
  EXPECT_EQ(At(0, 0), kBlack);
  // Picking has to go through the same camera: 640 + 200 = 840 is the square's centre on the
  // screen.
  EXPECT_EQ(EventSystem::RaycastAll({840, 360}).front().object, Ref<SceneObject>(square->Object()));
}

TEST_F(UiPixels, SortNestedCanvasesThatHaveTheirOwnOrder) {
  const auto front = Plain("Front", {0, 0}, {200, 200}, {1, 0, 0, 1});
  // The red square covers x from -100 to 100 and the blue one 0 to 200. At 50 they overlap, so
  // that pixel tells which is on top, while 150 is blue either way.
  const auto behind = Box("Behind", {100, 0}, {200, 200}, front->Object());
  behind->AddComponent<Canvas>([](Canvas& c) {
    c.overrideSorting = true;
    c.sortingOrder = -1;
  });
  Plain("Blue", {0, 0}, {200, 200}, {0, 0, 1, 1}, behind);
  Frame();
  EXPECT_EQ(At(50, 0), kRed) << "the child canvas is drawn before its parent";
  EXPECT_EQ(At(150, 0), kBlue);
  behind->GetComponent<Canvas>()->sortingOrder = 1;
  Frame();
  EXPECT_EQ(At(50, 0), kBlue);
}

/// Draws a triangle of a vertex it does not have.
class BrokenGraphic : public Graphic {
 public:
  static void Describe(Class<BrokenGraphic>& c) { c.Base<Graphic>(); }

 protected:
  void BuildMesh(UiMesh& mesh) override {
    // The quad brings vertices 0 to 3, so index 9 points at nothing. The quad alone could be
    // drawn, and the black pixel in the test below shows that the whole graphic is dropped.
    mesh.AddQuad(GetRect().Area());
    mesh.AddTriangle(0, 1, 9);
  }
};

KILN_CLASS(BrokenGraphic);

TEST_F(UiPixels, LogAGraphicWhoseMeshIsBrokenAndDrawTheRest) {
  Box("Broken", {-100, 0}, {100, 100})->AddComponent<BrokenGraphic>();
  Plain("Fine", {100, 0}, {100, 100}, {1, 0, 0, 1});
  Frame();
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("vertex")));
  EXPECT_EQ(At(-100, 0), kBlack);
  EXPECT_EQ(At(100, 0), kRed);
}

TEST_F(UiPixels, AreBuiltAndDrivenFromScripts) {
  Lua().Globals().Set("canvas", canvasObject);
  // The variable clicks is global so that a later Eval can read it, while the callback keeps the
  // local image alive as an upvalue.
  Eval(R"(
    local object = SceneObject("Button")
    object.transform:SetParent(canvas.transform, false)
    local rect = UiRect.Of(object)
    rect.sizeDelta = Vector2(200, 100)
    local image = object:AddComponent(Image)
    image.color = Color(0, 0, 1, 1)
    local button = object:AddComponent(Button)
    clicks = 0
    button.onClick:Add(function() clicks = clicks + 1; image.color = Color(1, 0, 0, 1) end)
  )");
  // A frame runs before the tap so that the new button is laid out when the finger comes down.
  Step();
  Tap({640, 360});
  EXPECT_EQ(Eval("return clicks"), "1");
  Frame();
  EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(UiPixels, RebuildNothingWhileNothingChanges) {
  for (int i = 0; i < 20; ++i) Plain("Tile", {i * 30.0f - 300, 0}, {20, 20}, {1, 0, 0, 1});
  const auto words = Box("Words", {0, 100}, {400, 100})->AddComponent<Text>();
  words->text = "Still";
  Frame();
  // The counters are taken after the first frame, which does the building; ten idle frames must
  // then leave all three as they are.
  const int rebuilds = canvas->RebuildCount();
  const int64_t uploads = Rendering::MeshUploadCount();
  const uint32_t textVersion = words->MeshVersion();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(canvas->RebuildCount(), rebuilds);
  EXPECT_EQ(Rendering::MeshUploadCount(), uploads);
  EXPECT_EQ(words->MeshVersion(), textVersion);

  words->color = {0, 1, 0, 1};
  Frame();
  // One rebuild of the canvas is expected for the changed colour, while the text's own mesh
  // version stays.
  EXPECT_EQ(canvas->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(words->MeshVersion(), textVersion) << "a colour needs no new mesh of the graphic's own";
  EXPECT_EQ(At(-300, 0), kRed);
}

}  // namespace
