/*
 * Checks the order and the colours in which sprites, immediate-mode shapes and template-built
 * scenes reach the screen. The first group of tests covers sorting, mirroring, blending and
 * screenshots; the second draws directly into the active target and tries render queues and the
 * depth texture; the last builds a scene from JSON and asset files. The tests sample single pixels
 * at places chosen so that one expected thing covers them. A direct draw takes effect at once on
 * the active target, whereas objects need a Step before they can be read back.
 */
#include "kiln/graphics/draw.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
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
  // The camera stands at z = -10, so z = 1 is nearer than z = 5. The colours below are picked so
  // that a wrong sort shows the other square of the pair.
  Square({0, 1, 0, 1}, {-300, 0, 1}, 100);
  Square({0, 0, 1, 1}, {0, 0, 0}, 100, 1);
  // This one is nearer but has the lower order, which shows that order counts before distance.
  Square({1, 0, 0, 1}, {0, 0, -5}, 100, 0);
  // An order of -5 would lose to 5 on the same layer, so only the layer can put this square in
  // front.
  const Ref<SpriteRenderer> frontLayer = Square({0, 1, 0, 1}, {300, 0, 0}, 100, -5);
  frontLayer->sortingLayerName = "Foreground";
  Square({1, 0, 0, 1}, {300, 0, -5}, 100, 5);

  Step();
  // The counter runs on from frame to frame, so the difference across the second Step gives the
  // calls of a single frame.
  const int64_t calls = Rendering::DrawCallCount();
  Step();
  EXPECT_EQ(Rendering::DrawCallCount() - calls, 1) << "six sprites of one texture and material, in any order";
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -300, 0), kGreen) << "nearer";
  EXPECT_EQ(At(screen, 0, 0), kBlue) << "higher order";
  EXPECT_EQ(At(screen, 300, 0), kGreen) << "higher layer";
  EXPECT_EQ(At(screen, -300, 80), kBlack);
}

TEST_F(Drawing, SpritesThatTieKeepTheirOrderWhenAnotherGoes) {
  PixelCamera();
  // This square lies hidden under the two made later. If its removal moved the last sprite into
  // the gap, red, green, blue would become blue, green and the top colour would change.
  const Ref<SpriteRenderer> first = Square({1, 0, 0, 1}, {0, 0, 0}, 10);
  Square({0, 1, 0, 1}, {0, 0, 0}, 100);
  Square({0, 0, 1, 1}, {0, 0, 0}, 60);
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), kBlue) << "the last one made is on top";
  first->SetEnabled(false);
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), kBlue);
  // The blue square reaches 30 pixels from the centre and the green one 50, so 40 hits green
  // alone.
  EXPECT_EQ(At(Screen::Capture(), 40, 0), kGreen);
}

TEST_F(Drawing, AFlippedSpriteShowsItsPictureMirrored) {
  PixelCamera();
  Pixels picture(2, 1);
  picture.At(0, 0) = kRed;
  picture.At(1, 0) = kBlue;
  const auto texture = std::make_shared<Texture>(picture);
  // Point filtering keeps the two texels pure; blending between them would spoil the exact colour
  // comparison.
  texture->filter = TextureFilter::kPoint;
  const Ref<SpriteRenderer> sprite = Square({1, 1, 1, 1}, {}, 1);
  // The last argument is texels per unit: 2 / 0.02 makes the sprite 100 units wide, so its left
  // texel covers -50 to 0 and its right one 0 to 50.
  sprite->sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 2, 1}, Vector2(0.5f), 0.02f);
  Step();
  EXPECT_EQ(At(Screen::Capture(), -40, 0), kRed);
  sprite->flipX = true;
  Step();
  EXPECT_EQ(At(Screen::Capture(), -40, 0), kBlue);
  EXPECT_EQ(At(Screen::Capture(), 40, 0), kRed);
}

TEST_F(Drawing, TransparentSpritesBlendOverWhatIsBehind) {
  PixelCamera({0, 0, 1, 1});
  Square({1, 0, 0, 0.5f}, {0, 0, 0}, 64);
  Step();
  // Half of 255 is 127.5 for both the red and the blue part, so the comparison has to allow for
  // rounding either way.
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
  // At measures from the centre of a 1280 x 720 picture, so the size has to be right before a
  // pixel is read; ASSERT stops the test otherwise.
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  EXPECT_EQ(At(shot, 0, 0), kRed);
  EXPECT_EQ(At(shot, 0, 120), (Color32{255, 255, 255, 255}));
}

}  // namespace

namespace {

using namespace kiln;

class Immediate : public test::GraphicsTest {};

TEST_F(Immediate, BetweenFramesTheScreenIsTheTargetInUnitSpace) {
  PixelCamera();
  // The camera's frame has to be painted first, so that the rectangle lands on top of it. It
  // covers the upper right quarter, as y grows upwards here.
  Step();
  DrawStyle style;
  style.tint = {1, 0, 0, 1};
  Draw::Rectangle(style, {0.5f, 0.5f, 0.5f, 0.5f});
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(screen.At(kWidth - 10, kHeight - 10), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(screen.At(10, 10), (Color32{0, 0, 0, 255}));
}

TEST_F(Immediate, DrawingGoesToTheActiveTargetTheRightWayUpWhicheverWayYGrows) {
  const auto target = std::make_shared<RenderTexture>(8, 8);
  Pixels picture(1, 2);
  picture.At(0, 0) = {255, 0, 0, 255};  // bottom
  picture.At(0, 1) = {0, 0, 255, 255};  // top
  const Texture texture(picture);
  DrawStyle style;
  // The style holds a plain pointer, so the texture must outlive the draws that use it.
  style.texture = &texture;
  for (const bool isYDown : {false, true}) {
    // The scope makes the target active for one pass and puts the former target back at the end of
    // it, so the two passes do not affect each other.
    const Draw::Scope scope(target);
    Draw::Clear(Color::Clear());
    if (isYDown) Draw::LoadPixelSpace(0, 8, 8, 0);
    if (!isYDown) Draw::LoadPixelSpace(0, 8, 0, 8);
    Draw::Rectangle(style, {0, 0, 8, 8});
    const Pixels drawn = target->Snapshot();
    EXPECT_EQ(drawn.At(4, 0), (Color32{255, 0, 0, 255})) << isYDown;
    EXPECT_EQ(drawn.At(4, 7), (Color32{0, 0, 255, 255})) << isYDown;
  }
  EXPECT_EQ(RenderTexture::Active(), nullptr) << "the scope put the screen back";

  const Vertex corners[3] = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}};
  // Three corners allow the indices 0 to 2, so 3 is the first one outside.
  const uint32_t outside[3] = {0, 1, 3};
  EXPECT_THROW(Draw::Triangles({}, corners, outside), Error);
  // The corners are given in unit space, so the pixel space loaded in the loop must not carry
  // over. The triangle fills the half where y is greater than x: 1, 6 is inside and 6, 1 is
  // outside.
  const Draw::Scope scope(target);
  Draw::Clear(Color::Black());
  Draw::Triangles({}, corners);
  EXPECT_EQ(target->Snapshot().At(1, 6), (Color32{255, 255, 255, 255})) << "above the diagonal";
  EXPECT_EQ(target->Snapshot().At(6, 1), (Color32{0, 0, 0, 255}));
}

TEST_F(Immediate, ARenderQueueOrdersWhatTheLayersWouldNot) {
  PixelCamera();
  // An opaque queue goes first, whatever its layer; a queue given in the order overrides the material's.
  const auto opaque = std::make_shared<Material>(*Material::ForSprites());
  opaque->SetQueue(RenderQueue::kOpaque);
  // By layer alone this larger square would cover the blue one. Its opaque queue paints it first,
  // so blue shows in the middle and red remains at 40, beyond the blue edge at 30.
  const Ref<SpriteRenderer> top = Square({1, 0, 0, 1}, {}, 100);
  top->sortingLayerName = "Top";
  top->SetSharedMaterial(opaque);
  Square({0, 0, 1, 1}, {}, 60);
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(At(Screen::Capture(), 40, 0), (Color32{255, 0, 0, 255}));
}

TEST_F(Immediate, TransparentShadersCanReadTheDepthOfOpaqueThings) {
  // Queue 3000 draws this after the opaque things, whose depth it reads. Where nothing was drawn
  // the depth is still 1.0, which gives cyan; anything nearer gives yellow. With the depth test at
  // Always, the probe is not hidden by the wall in the same plane.
  folder.Write("resources/Shaders/depth.shader", R"(shader Test/Depth
queue 3000
pass
depthTest Always
depthWrite off
vertex
void main() { gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0); }
fragment
out vec4 fragColor;
void main() {
  float depth = texelFetch(_CameraDepthTexture, ivec2(gl_FragCoord.xy), 0).r;
  fragColor = depth < 1.0 ? vec4(1.0, 1.0, 0.0, 1.0) : vec4(0.0, 1.0, 1.0, 1.0);
}
)");
  const Ref<Camera> camera = PixelCamera();
  camera->makesDepthTexture = true;
  const auto opaque = Material::Create("Kiln/Unlit");
  const Ref<SceneObject> wall = SceneObject::Create("Wall");
  wall->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Quad");
  wall->AddComponent<MeshRenderer>()->SetSharedMaterial(opaque);
  wall->GetTransform().SetLocalScale(Vector3(200, 200, 1));
  wall->GetTransform().SetPosition({-200, 0, 0});
  // The probe reaches 400 pixels to each side and so covers both samples: -200 in the middle of
  // the wall, which spans -300 to -100, and 200 beside it.
  const Ref<SpriteRenderer> probe = Square({1, 1, 1, 1}, {}, 800);
  probe->SetSharedMaterial(Material::Create("Test/Depth"));
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -200, 0), (Color32{255, 255, 0, 255})) << "over the wall";
  EXPECT_EQ(At(screen, 200, 0), (Color32{0, 255, 255, 255})) << "over nothing";
}

}  // namespace

namespace {

using namespace kiln;

class Templates : public test::GraphicsTest {};

TEST_F(Templates, ATemplateHoldsACameraASpriteAndAMaterialFile) {
  Pixels green(4, 4, {0, 255, 0, 255});
  folder.Write("resources/Art/green.png", green.EncodePng());
  // At 0.04 texels per unit the picture of 4 texels is 100 units wide. The template refers to
  // these files under Assets/Resources, and they must be written before it is spawned.
  folder.Write("resources/Art/green.png.meta", R"({"pixelsPerUnit": 0.04, "filter": "Point"})");
  folder.Write("resources/Materials/tinted.asset", R"({"type": "Material", "shaderName": "Kiln/Sprite",
                                                      "numbers": {"_Color": [1, 0, 0, 1]}})");
  Spawn(R"({"name": "Scene", "children": [
    {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographic": true,
      "orthographicSize": 360, "backgroundColor": "#0000FF", "clearFlags": "Color"}]},
    {"name": "Plain", "position": [-100, 0, 0], "components": [{"type": "SpriteRenderer",
      "sprite": {"asset": "Assets/Resources/Art/green.png"}, "sortingOrder": 2}]},
    {"name": "Tinted", "position": [100, 0, 0], "components": [{"type": "SpriteRenderer",
      "sprite": {"asset": "Assets/Resources/Art/green.png"}, "color": [1, 1, 1, 1],
      "sharedMaterials": [{"asset": "Assets/Resources/Materials/tinted.asset"}]}]}]})");
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -100, 0), (Color32{0, 255, 0, 255}));
  // The renderer's own colour is white, so the tint comes from the material file: (0, 1, 0) times
  // (1, 0, 0) leaves nothing in any channel.
  EXPECT_EQ(At(screen, 100, 0), (Color32{0, 0, 0, 255})) << "green times red";
  EXPECT_EQ(At(screen, 0, 0), (Color32{0, 0, 255, 255}));
}

}  // namespace
