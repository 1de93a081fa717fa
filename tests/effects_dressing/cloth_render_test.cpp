/*
 * Paints new pictures over single regions of a skeleton's atlas page and reads the screen back to
 * see where they land. The fixture sets up a camera in which one world unit is one pixel, and
 * Crate spawns a character scaled to match, so probes can be given as pixel offsets from the
 * middle of the screen. A cover needs several frames to set itself up; a request made earlier is
 * kept until then. Tests therefore step after a change and before they capture.
 */
#include "effects/dressing/skeleton_cloth_render.h"

#include "content/loading/resources_manager.h"
#include "effects_support/shots.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln_skeleton/skeleton_fixture.h"

namespace {

using namespace kiln;
using plumwick::SkeletonClothRender;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Color32 kYellow{255, 255, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kMagenta{255, 0, 255, 255};

class ClothRender : public test::SkeletonTest {
 protected:
  ClothRender() {
    // The cloth shader is looked for among the game's assets first, then the built-in ones.
    plumwick::ResourcesManager::Get().LoadPattern = std::make_shared<plumwick::OriginalResourcesLoadPattern>();
    Screen::SetSize(kWidth, kHeight);
    SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& camera) {
      camera.orthographic = true;
      // The orthographic size is half the visible height, so 180 units cover 180 pixels and
      // positions can be read as pixels.
      camera.orthographicSize = kHeight / 2.0f;
      camera.backgroundColor = Color::Black();
      camera.GetTransform().SetPosition({0, 0, -10});
    });
  }

  // Spawns a crate whose root stands 100 pixels below the middle of the screen. The scale undoes
  // the asset's pixels-per-unit division, so one pixel of the skeleton covers one pixel of the
  // screen.
  Ref<SkeletonClothRender> Crate(float x) {
    const Ref<SceneObject> object = Spawn(R"({"name": "Crate", "components": [{"type": "SkeletonMesh",
        "skeletonAsset": {"asset": "Assets/Resources/Crate/crate.skeleton"}}, {"type": "SkeletonClothRender"}]})");
    object->GetTransform().SetLocalScale(Vector3(SkeletonAsset::kPixelsPerUnit, SkeletonAsset::kPixelsPerUnit, 1));
    object->GetTransform().SetPosition({x, -100, 0});
    return object->GetComponent<SkeletonClothRender>();
  }

  // Takes a fresh capture at each call, so a probe shows the state after the latest Step.
  static Color32 At(int x, int y) { return Screen::Capture().At(kWidth / 2 + x, kHeight / 2 + y); }
};

TEST_F(ClothRender, ACoverWaitsForSetUpAndPaintsOnlyThatCharactersRegion) {
  const Ref<SkeletonClothRender> cloth = Crate(-150);
  Crate(150);
  EXPECT_FALSE(cloth->IsAwake()) << "a page a frame";
  // Asked for before the component is awake, so the change must be remembered and carried out once
  // set-up is done.
  cloth->ChangeTexture(nullptr, nullptr, "body", std::make_shared<Texture>(Pixels(8, 8, kYellow)));
  Step(3);
  EXPECT_TRUE(cloth->IsAwake());
  EXPECT_EQ(At(-150, -50), kYellow);
  EXPECT_EQ(At(150, -50), kRed) << "the other character keeps its atlas";
  EXPECT_EQ(At(-150 + 40, 10), kBlue) << "other regions of the page stay";
  cloth->ChangeTexture("body", nullptr);
  Step();
  EXPECT_EQ(At(-150, -50), (Color32{0, 0, 0, 255})) << "no texture paints it black";
}

TEST_F(ClothRender, TheSceneCanNameTheCharacterAndItsRenderer) {
  // The component sits on the parent, which has no skeleton of its own; both references name the
  // child by its object name.
  const Ref<SceneObject> wardrobe = Spawn(R"({"name": "Wardrobe", "components": [{"type": "SkeletonClothRender",
      "skeleton": {"object": "Crate"}, "skeletonRender": {"object": "Crate"}}],
      "children": [{"name": "Crate", "components": [{"type": "SkeletonMesh",
          "skeletonAsset": {"asset": "Assets/Resources/Crate/crate.skeleton"}}]}]})");
  Transform& crate = wardrobe->GetTransform().Child(0);
  crate.SetLocalScale(Vector3(SkeletonAsset::kPixelsPerUnit, SkeletonAsset::kPixelsPerUnit, 1));
  crate.SetPosition({0, -100, 0});
  const Ref<SkeletonClothRender> cloth = wardrobe->GetComponent<SkeletonClothRender>();
  cloth->ChangeTexture(nullptr, nullptr, "body", std::make_shared<Texture>(Pixels(8, 8, kYellow)));
  Step(3);
  EXPECT_TRUE(cloth->IsAwake());
  EXPECT_EQ(At(0, -50), kYellow) << "the named renderer's page is painted";
}

TEST_F(ClothRender, ARendererWithoutSkeletonDataCoversNothing) {
  const Ref<SceneObject> object =
      Spawn(R"({"name": "Bare", "components": [{"type": "SkeletonMesh"}, {"type": "SkeletonClothRender"}]})");
  const Ref<SkeletonClothRender> cloth = object->GetComponent<SkeletonClothRender>();
  Step(2);
  EXPECT_TRUE(cloth->IsAwake());
  const auto picture = std::make_shared<Texture>(Pixels(8, 8, kYellow));
  // Both overloads are called, since each has to cope with a renderer that has no skeleton data.
  cloth->ChangeTexture(nullptr, nullptr, "body", picture);
  cloth->ChangeTexture("body", picture);
  Step();
  // Takes whatever errors were logged without judging their text; the test is about the calls
  // returning.
  TakeErrors();
}

TEST_F(ClothRender, ARotatedRegionShowsItsNewPictureUpright) {
  const Ref<SkeletonClothRender> cloth = Crate(0);
  Step(3);
  Pixels picture(32, 16, kMagenta);
  for (int y = 8; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) picture.At(x, y) = kWhite;  // the top half
  }
  // Painted last, so the yellow column runs through both the white and the magenta half.
  for (int y = 0; y < 16; ++y) picture.At(0, y) = kYellow;  // the left edge
  cloth->ChangeTexture("lid", std::make_shared<Texture>(std::move(picture)));
  Step();
  test::KeepScreenshot("cloth");
  // The probes lie 4 pixels above and below the lid's middle at y = 8. A picture left turned by
  // the region's rotation would not put white above magenta here.
  EXPECT_EQ(At(-8, 8 + 4), kWhite) << "top";
  EXPECT_EQ(At(-8, 8 - 4), kMagenta) << "bottom";
  // Yellow is the one colour of this picture without blue, so the blue channel alone tells the
  // left edge from white and magenta.
  EXPECT_EQ(At(-16, 8).b, 0) << "left";
}

}  // namespace
