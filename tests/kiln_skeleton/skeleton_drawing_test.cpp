/*
 * Draws the fixture's crate in the scene and on a canvas, then reads single pixels back from the
 * screen. The camera is set so that one world unit covers one pixel, and the probes count from the
 * middle of the screen, where the crate has its root, with y upwards. A probe sees the last frame
 * drawn, so a test changes something, steps, and only then looks. Other tests compare mesh
 * versions to see that a still skeleton is not rebuilt, and blend or blit with the materials
 * directly.
 */
#include "kiln/graphics/camera.h"
#include "kiln/graphics/draw.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/skeleton/skeleton_mesh.h"
#include "kiln/skeleton/ui_skeleton.h"
#include "kiln/ui/canvas.h"
#include "skeleton_fixture.h"

namespace {

using namespace kiln;

constexpr int kWidth = 800;
constexpr int kHeight = 800;
constexpr Color32 kBlack{0, 0, 0, 255};

// Leaves alpha out, so a test that cares about it must check it apart.
bool Near(Color32 a, Color32 b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// The crate in the scene, a unit of the file a pixel of the screen, its root at the middle of the screen.
class SkeletonDrawing : public test::SkeletonTest {
 protected:
  // The shader file has to exist before a test creates a material from it, so it is written here,
  // before any test body runs.
  SkeletonDrawing() {
    // Writes 1 to the stencil where it is, and shows nothing.
    folder.Write("resources/Shaders/Test/Mask.shader", R"(shader Test/Mask
queue 2900
texture _MainTex white
pass
color off
depthWrite off
cull Off
stencil Always 1 Replace
vertex
void main() { gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0); }
fragment
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)");
    Screen::SetSize(kWidth, kHeight);
    SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& camera) {
      camera.orthographic = true;
      // The orthographic size is half the height of the view: 400 units for 800 pixels, hence one
      // unit to a pixel.
      camera.orthographicSize = kHeight / 2.0f;
      camera.backgroundColor = Color::Black();
      camera.GetTransform().SetPosition({0, 0, -10});
    });
  }

  // Doubled braces come out of the format as single ones, and only the lone pair takes the
  // animation's name. It does not loop, so "open" comes to an end and can be seen to hold still.
  Ref<SkeletonMesh> Crate(std::string_view animation = "") {
    const Ref<SceneObject> object = Spawn(fmt::format(R"({{"name": "Crate", "components": [{{"type": "SkeletonMesh",
        "skeletonAsset": {{"asset": "Assets/Resources/Crate/crate.skeleton"}}, "startingAnimation": "{}",
        "loops": false}}]}})",
                                                      animation));
    // Loading divides the file's pixels by this number; the scale undoes it, so the positions in
    // the file can be used as probes.
    object->GetTransform().SetLocalScale(Vector3(SkeletonAsset::kPixelsPerUnit, SkeletonAsset::kPixelsPerUnit, 1));
    return object->GetComponent<SkeletonMesh>();
  }

  /// The pixel so far from the middle of the screen, in the last frame drawn.
  static Color32 At(int x, int y) { return Screen::Capture().At(kWidth / 2 + x, kHeight / 2 + y); }
};

TEST_F(SkeletonDrawing, AnAnimatedSkeletonDrawsItsPicturesWhereItsBonesAre) {
  const Ref<SkeletonMesh> crate = Crate("open");
  Step();
  // The body is 100 square around (0, 50), so it covers x from -50 to 50 and y from 0 to 100; the
  // probe at -60 is just outside.
  EXPECT_EQ(At(0, 50), kRed) << "the body, 100 pixels square above the root";
  EXPECT_EQ(At(-40, 5), kRed);
  EXPECT_EQ(At(-60, 50), kBlack);
  // The flag covers x from 0 to 100 above the same bone, so the lid can only be seen to the left
  // of it. Its alpha starts to fall with the first step, hence the wider tolerance.
  EXPECT_TRUE(Near(At(-8, 104), kGreen, 8)) << "the lid, on its bone 100 pixels up, a little faded";
  EXPECT_EQ(At(50, 110), kBlue) << "the flag, drawn last, in front";
  Screen::SaveScreenshot(folder / "closed.png");

  // A quarter turn takes a flag point (x, y) to (-y, x) from the bone, which is now at y = 200.
  // The flag therefore covers x from -20 to 0 and y from 200 to 300, with (-10, 250) in its
  // middle.
  Advance(1);
  // The lid's bone has turned a quarter and risen 100 pixels; the lid has gone, and the flag points up.
  EXPECT_EQ(At(-10, 250), kBlue);
  EXPECT_EQ(At(50, 110), kBlack);
  EXPECT_EQ(At(-8, 104), kBlack);
  EXPECT_EQ(At(0, 50), kRed);
  // The version changes when the mesh is rebuilt, so an equal one after two more frames shows that
  // no work was done.
  const uint32_t held = crate->Object().GetComponent<MeshFilter>()->sharedMesh->Version();
  Step(2);
  EXPECT_EQ(crate->Object().GetComponent<MeshFilter>()->sharedMesh->Version(), held)
      << "an ended animation holds still";
  Screen::SaveScreenshot(folder / "open.png");
  // When the variable names a folder, the picture is kept there to be looked at. The folder must
  // exist, since the copy does not create it.
  if (const char* keep = std::getenv("PLUMWICK_KEEP_PICTURES")) {
    std::filesystem::copy_file(folder / "open.png", Path(keep) / "skeleton_mesh_open.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(SkeletonDrawing, ScriptsPlayAnimationsChangeSkinsAndOverrideMaterials) {
  const Ref<SkeletonMesh> crate = Crate();
  Step();
  // The list is a global in the script, because a local would be gone by the next Eval, which
  // reads it.
  EXPECT_EQ(Eval(R"(
      local crate = SceneObject.Find("Crate"):GetComponent(SkeletonMesh)
      finished = {}
      crate.animator.onFinished:Add(function(track, name) finished[#finished + 1] = track .. " " .. name end)
      crate:Play(2, "open", false)
      return crate.animator:AnimationOn(2))"),
            "open");
  // Goes a little past the animation's one second, so that its end is reached and reported once,
  // as "2 open".
  Advance(1.1);
  EXPECT_EQ(Eval("return #finished, finished[1]"), "1,2 open");
  EXPECT_EQ(At(-10, 250), kBlue);

  Eval(R"(SceneObject.Find("Crate"):GetComponent(SkeletonMesh):ChangeSkin("blue"))");
  Step();
  // The blue skin shows the flag's region in the body's place. Only 20 by 10 of its 40 by 20
  // pixels were kept, so it covers x from -10 to 10 and y from 45 to 55, and y = 20 is empty.
  EXPECT_EQ(At(0, 50), kBlue) << "the blue skin's body: the middle of a trimmed picture";
  EXPECT_EQ(At(0, 20), kBlack);
  EXPECT_THAT(ErrorOf(R"(SceneObject.Find("Crate"):GetComponent(SkeletonMesh):ChangeSkin("gold"))"),
              testing::HasSubstr("no skin \"gold\""));
  Eval(R"(SceneObject.Find("Crate"):GetComponent(SkeletonMesh).skeleton:SetAttachment("flag", nil))");
  Step();
  EXPECT_EQ(At(-10, 250), kBlack);
  // The mesh follows the bones in its weights, not the slot that shows it. It therefore appears up
  // at the lid's bone, while the body's own place falls empty.
  Eval(R"(
      local skeleton = SceneObject.Find("Crate"):GetComponent(SkeletonMesh).skeleton
      skeleton:SetAttachment("body", skeleton:FindAttachment("flag", "flag"))
      skeleton:SetSlotColor("body", Color(1, 1, 1, 0.5)))");
  Step();
  EXPECT_TRUE(Near(At(-10, 250), {0, 0, 128, 255})) << "the flag's mesh, shown half clear by the body's slot";
  EXPECT_EQ(At(0, 50), kBlack);
  // The slots get their attachments and colours back but the skin stays blue, which is why the
  // dimmed pixel below is half blue and not half red.
  Eval(R"(
      local skeleton = SceneObject.Find("Crate"):GetComponent(SkeletonMesh).skeleton
      skeleton:ResetSlots())");
  const std::shared_ptr<Material> page = crate->asset->atlases[0]->Materials()[0];
  const std::shared_ptr<Material> dim = page->Clone();
  dim->SetMainColor({0.5f, 0.5f, 0.5f, 1});
  // Overrides are looked up by the page's own material, so the key must be that very object and
  // not an equal copy.
  crate->materialOverrides[page] = dim;
  Step();
  EXPECT_TRUE(Near(At(0, 50), {0, 0, 128, 255})) << testing::PrintToString(At(0, 50));
  EXPECT_EQ(crate->Object().GetComponent<MeshRenderer>()->SharedMaterial(), dim);
  EXPECT_EQ(page->MainColor(), Color::White()) << "the asset's own material is left alone";
}

TEST_F(SkeletonDrawing, ASkeletonWithABrokenFileOrNoneDrawsNothingAndLogs) {
  // The parent is not among the bones, so loading must fail with an error that names it.
  WriteSkeleton("Crate/broken", R"({"bones": [{"name": "root", "parent": "nobody"}]})");
  const Ref<SceneObject> object = SceneObject::Create();
  object->GetTransform().SetLocalScale(Vector3(SkeletonAsset::kPixelsPerUnit, SkeletonAsset::kPixelsPerUnit, 1));
  const Ref<SkeletonMesh> none = object->AddComponent<SkeletonMesh>();
  EXPECT_FALSE(none->GetSkeleton());
  EXPECT_THROW(none->Play(0, "open", false), Error);
  none->asset = Load("Crate/broken");
  // Exactly one error is expected, and taking it here empties the log for the next check.
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("nobody")));
  Step();
  EXPECT_EQ(At(0, 50), kBlack);

  none->startingAnimation = "fly";
  none->asset = Load();
  // Builds the skeleton at once, so the error about the animation is there to be taken before the
  // next step.
  none->Initialize(true);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no animation \"fly\"")));
  Step();
  EXPECT_EQ(At(0, 50), kRed) << "it draws still, in the setup pose";
}

TEST_F(SkeletonDrawing, OnACanvasAPixelOfTheFileIsAUnitAndTheOverrideTextureIsEveryPages) {
  const Ref<SceneObject> canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  const Ref<SceneObject> object = SceneObject::Create("Box", &canvas->GetTransform());
  const Ref<UiSkeleton> box = object->AddComponent<UiSkeleton>([&](UiSkeleton& s) { s.asset = Load(); });
  Step();
  EXPECT_EQ(At(0, 50), kRed);
  // No animation plays, so the lid is not faded and can be compared exactly.
  EXPECT_EQ(At(-8, 104), kGreen);
  EXPECT_EQ(At(50, 110), kBlue);
  EXPECT_EQ(At(-60, 50), kBlack);

  box->SetNativeSize();
  // The body begins at x = -50 and the flag ends at 100, which makes 150 wide; from the root at 0
  // to the flag's top at 120 makes the height.
  EXPECT_LT(glm::distance(box->GetRect().Size(), Vector2(150, 120)), 1e-3f)
      << "from the body's left to the flag's right and top";
  // This step takes in the new size first, so that the rebuild it causes is not counted below.
  Step();
  const uint32_t standing = box->MeshVersion();
  const uint32_t rebuilds = canvas->GetComponent<Canvas>()->RebuildCount();
  Step(3);
  EXPECT_EQ(box->MeshVersion(), standing) << "a skeleton that stands still is not built again";
  EXPECT_EQ(canvas->GetComponent<Canvas>()->RebuildCount(), rebuilds);

  EXPECT_EQ(Eval(R"(
      local box = SceneObject.Find("Canvas/Box"):GetComponent(UiSkeleton)
      box:Play(0, "open", false)
      return box.animator:AnimationOn(0))"),
            "open");
  Advance(1);
  EXPECT_EQ(At(-10, 250), kBlue);
  EXPECT_EQ(At(50, 110), kBlack);
  // Far more than 30 frames' worth of change is not required, only that the version keeps rising
  // while the animation plays.
  EXPECT_GT(box->MeshVersion(), standing + 30) << "one that moves, in every frame";

  box->overrideTexture = Texture::White();
  Step();
  EXPECT_EQ(At(0, 50), (Color32{255, 255, 255, 255}));
  Screen::SaveScreenshot(folder / "ui.png");
  if (const char* keep = std::getenv("PLUMWICK_KEEP_PICTURES")) {
    std::filesystem::copy_file(folder / "ui.png", Path(keep) / "ui_skeleton.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(SkeletonDrawing, AStencilComparisonShowsTheSkeletonOnlyInsideOrOutsideAMask) {
  const Ref<SkeletonMesh> crate = Crate();
  SceneObject::Create("Mask")->AddComponent<SpriteRenderer>([](SpriteRenderer& mask) {
    // One pixel at one pixel to a unit, scaled by 50, covers x from -50 to 0 and y from 25 to 75.
    // That is the left half of the body, so the probes at -25 and 25 are both on the body but only
    // the first is in the mask.
    mask.sprite = std::make_shared<Sprite>(Texture::White(), Rect{0, 0, 1, 1}, Vector2(0.5f), 1);
    mask.SetSharedMaterial(Material::Create("Test/Mask"));
    mask.GetTransform().SetPosition({-25, 50, 0});
    mask.GetTransform().SetLocalScale({50, 50, 1});
  });
  const std::shared_ptr<Material> page = crate->asset->atlases[0]->Materials()[0];
  const std::pair<int, std::pair<Color32, Color32>> cases[] = {
      {4, {kRed, kBlack}},  // inside only
      {5, {kBlack, kRed}},  // outside only
      {8, {kRed, kRed}},
      {0, {kRed, kRed}},
  };
  for (const auto& [code, shown] : cases) {
    // Set on the page's material, which the crate draws with, so the next frame shows it.
    SetStencilComparison(*page, code);
    Step();
    EXPECT_EQ(At(-25, 50), shown.first) << code;
    EXPECT_EQ(At(25, 50), shown.second) << code;
  }
}

TEST_F(SkeletonDrawing, APageOfPremultipliedColoursBlendsAsSuch) {
  const Ref<SkeletonMesh> crate = Crate();
  // Half alpha over black gives 255 * 0.5, about 128.
  crate->GetSkeleton()->FindSlot("body")->color = Color(1, 1, 1, 0.5f);
  Step();
  EXPECT_TRUE(Near(At(0, 50), {128, 0, 0, 255})) << "half a red picture over black";
  const std::shared_ptr<Material> page = crate->asset->atlases[0]->Materials()[0];
  // With a source factor of one the blend no longer multiplies by alpha, so the shader has to do
  // it. The two settings belong together: without the keyword, the full 255 of red is added.
  page->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::kOne));
  page->SetKeyword("_ALPHAPREMULTIPLY_ON", true);
  Step();
  EXPECT_TRUE(Near(At(0, 50), {128, 0, 0, 255})) << "the same, its colour premultiplied before it is added";
  page->SetKeyword("_ALPHAPREMULTIPLY_ON", false);
  Step();
  EXPECT_EQ(At(0, 50), kRed) << "a straight colour added whole";
}

TEST_F(SkeletonDrawing, TheClothShaderPaintsAPictureOverAPageAsItIsOrPremultiplied) {
  const auto page = std::make_shared<RenderTexture>(4, 4);
  const auto cloth = std::make_shared<Texture>(Pixels(1, 1, {200, 100, 0, 128}));
  const std::shared_ptr<Material> brush = Material::Create("Skeleton/SkeletonClothRender");
  // Stops here if the shader was not found, before anything is drawn with it.
  ASSERT_TRUE(brush->shader);
  // The alpha of 128 is about half, so premultiplying turns 200 and 100 into 100 and 50. Alpha
  // itself must come through unchanged in both cases.
  for (const auto& [premultiplies, shown] : {std::pair(0, Color32{200, 100, 0, 128}), {1, {100, 50, 0, 128}}}) {
    brush->SetFloat("_ApplyPMA", static_cast<float>(premultiplies));
    Draw::Blit(cloth.get(), page, brush.get());
    EXPECT_TRUE(Near(page->Snapshot().At(2, 2), shown)) << premultiplies;
    EXPECT_NEAR(page->Snapshot().At(2, 2).a, shown.a, 2);
  }
}

}  // namespace
