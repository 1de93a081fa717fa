/*
 * Checks two ways to dress a skeleton in new pictures: one swaps the material of a slot, the other
 * gives the character a private skin with replaced attachments. The fixture matches world units to
 * screen pixels, and tests change a slot, step, and probe the captured screen. Characters spawned
 * here share the same skeleton data, so several checks compare that data, or a second character,
 * with the dressed one. Passing a null texture brings the original picture back in both ways.
 */
#include "content/loading/resources_manager.h"
#include "effects/dressing/skeleton_attachment_change.h"
#include "effects/dressing/skeleton_attachment_change2.h"
#include "effects_support/shots.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln_skeleton/skeleton_fixture.h"

namespace {

using namespace kiln;
using plumwick::SkeletonAttachmentChange;
using plumwick::SkeletonAttachmentChange2;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Color32 kYellow{255, 255, 0, 255};

class Dressing : public test::SkeletonTest {
 protected:
  Dressing() {
    Screen::SetSize(kWidth, kHeight);
    SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& camera) {
      camera.orthographic = true;
      // Half the screen's height in units makes one unit one pixel.
      camera.orthographicSize = kHeight / 2.0f;
      camera.backgroundColor = Color::Black();
      camera.GetTransform().SetPosition({0, 0, -10});
    });
  }

  /// A crate whose root stands `x` pixels from the middle of the screen, 100 pixels below it.
  Ref<SkeletonMesh> Crate(float x) {
    const Ref<SceneObject> object = Spawn(R"({"name": "Crate", "components": [{"type": "SkeletonMesh",
        "skeletonAsset": {"asset": "Assets/Resources/Crate/crate.skeleton"}}]})");
    object->GetTransform().SetLocalScale(Vector3(SkeletonAsset::kPixelsPerUnit, SkeletonAsset::kPixelsPerUnit, 1));
    object->GetTransform().SetPosition({x, -100, 0});
    return object->GetComponent<SkeletonMesh>();
  }

  // Takes a capture already made, so several probes can share one; x and y count from the middle
  // of the screen.
  static Color32 At(const Pixels& screen, int x, int y) { return screen.At(kWidth / 2 + x, kHeight / 2 + y); }

  static std::shared_ptr<Texture> Yellow() {
    auto texture = std::make_shared<Texture>(Pixels(10, 10, kYellow));
    // The name matters beyond display: materials made for a picture can be named after it.
    texture->name = "yellow";
    return texture;
  }
};

TEST_F(Dressing, ASwappedSlotShowsTheNewPictureAndARestoreBringsBackTheOld) {
  const Ref<SkeletonMesh> crate = Crate(-150);
  const Ref<SkeletonAttachmentChange> dresser = crate->Object().AddComponent<SkeletonAttachmentChange>();
  // The crate's body is red, so yellow at the probe can come only from the swap.
  dresser->ChangeTexture(crate, crate->Object().GetComponent<MeshRenderer>(), "body", Yellow());
  Step();
  EXPECT_EQ(At(Screen::Capture(), -150, -50), kYellow) << "over the body's whole rectangle";
  dresser->UpdateRenderQuene(3100);
  // The swapped materials are kept by slot name, and the new queue has to reach the one already
  // made for the body.
  EXPECT_EQ(dresser->SwappedMaterials().at("body")->Queue(), 3100);
  // A restore works without a renderer, and the null texture is what asks for it.
  dresser->ChangeTexture(crate, nullptr, "body", nullptr);
  Step();
  EXPECT_EQ(At(Screen::Capture(), -150, -50), kRed);
  // A slot name that the skeleton does not have must simply be survived; nothing is expected of
  // the picture.
  dresser->ChangeTexture(crate, nullptr, "nowhere", Yellow());
}

TEST_F(Dressing, APrivateSkinDressesOneCharacterOnlyAndCarriesOverToAnotherSkin) {
  const Ref<SkeletonMesh> dressed = Crate(-150);
  Crate(150);  // another character of the same data
  const Ref<SkeletonAttachmentChange2> dresser = dressed->Object().AddComponent<SkeletonAttachmentChange2>();
  // Remembered before anything is changed, so that the pointer comparisons at the end can show
  // that the very same attachment came back, not an equal copy.
  const auto shared = Load()->FindSkin(SkeletonAsset::kDefaultSkin)->Find(0, "body");
  dresser->ChangeTexture(dressed, "body", Yellow());
  Step();
  Pixels screen = Screen::Capture();
  test::KeepScreenshot("dressing");
  EXPECT_EQ(At(screen, -150, -50), kYellow);
  // The picture is 10 pixels wide and would reach 5 pixels from the middle at its own size. Yellow
  // at 45 pixels shows that it is stretched over the old attachment.
  EXPECT_EQ(At(screen, -150 + 45, -50), kYellow) << "the attachment keeps its size";
  EXPECT_EQ(At(screen, 150, -50), kRed) << "the other character of the same data is not dressed";

  // With `true` the replaced body goes along into the new skin, hiding the flag that the data's
  // blue skin has there.
  dresser->ChangeSkin(dressed, "blue", true);
  Step();
  EXPECT_EQ(At(Screen::Capture(), -150, -50), kYellow) << "carried over";
  EXPECT_EQ(Load()->FindSkin("blue")->Find(0, "body")->region->name, "flag") << "the data's own skin is untouched";
  // An unknown skin name must give exactly one error that names it.
  dresser->ChangeSkin(dressed, "plaid");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("plaid")));

  // With `false` the replacements are left behind, so the body starts from the original again
  // before the next swap and restore.
  dresser->ChangeSkin(dressed, "default", false);
  dresser->ChangeTexture(dressed, "body", Yellow());
  dresser->ChangeTexture(dressed, "body", nullptr);
  Step();
  EXPECT_EQ(At(Screen::Capture(), -150, -50), kRed) << "restored";
  EXPECT_EQ(dresser->CustomSkin()->Find(0, "body"), shared) << "the original is back in the private skin";
  EXPECT_EQ(Load()->FindSkin(SkeletonAsset::kDefaultSkin)->Find(0, "body"), shared);
}

// A texture is drawn with the skeleton's sprite shader; a sprite-sheet picture keeps the shader that the skeleton's
// own pictures are drawn with.
TEST_F(Dressing, ASpriteSheetPictureKeepsTheSkeletonsShader) {
  // Written with a double ending, so that the check of the material's name below can show that
  // both .png and .bytes are dropped.
  folder.Write("resources/Pics/yellow.png.bytes", Pixels(10, 10, kYellow).EncodePng());
  plumwick::ResourcesManager::Get().LoadPattern = std::make_shared<plumwick::OriginalResourcesLoadPattern>();
  const Ref<SkeletonMesh> crate = Crate(-150);
  const std::shared_ptr<Material> source = Load()->atlases[0]->Materials()[0];
  // The shared material is given a shader other than Skeleton/Sprite. Otherwise the sprite-sheet
  // path and the plain texture path would end in the same shader and the test could not tell them
  // apart.
  source->shader = Shader::Find("Kiln/Unlit");
  ASSERT_TRUE(source->shader);
  const Ref<SkeletonAttachmentChange2> dresser = crate->Object().AddComponent<SkeletonAttachmentChange2>();
  auto sheet = std::make_shared<plumwick::DynamicAssetData>();
  sheet->path = "Assets/Resources/Pics/yellow.png.bytes";
  dresser->ChangeTexture2(crate, "body", sheet);
  Step();
  EXPECT_EQ(At(Screen::Capture(), -150, -50), kYellow);
  const std::shared_ptr<Material> swapped = dresser->CustomSkin()->Find(0, "body")->region->page->material;
  EXPECT_EQ(swapped->shader->shaderName, source->shader->shaderName);
  EXPECT_EQ(swapped->name, "yellow" + source->shader->shaderName) << "named without its file's endings";

  dresser->ChangeTexture(crate, "body", Yellow());
  EXPECT_EQ(dresser->CustomSkin()->Find(0, "body")->region->page->material->shader->shaderName,
            Shader::Find("Skeleton/Sprite")->shaderName);
}

TEST_F(Dressing, ASmallRegionTakesTheNewPicturesSizeAndASlotWithoutPicturesIsReported) {
  const auto region = std::make_shared<AtlasRegion>();
  region->size = {100, 100};
  auto attachment = std::make_shared<RegionAttachment>();
  attachment->region = std::make_shared<AtlasRegion>();
  attachment->region->size = {16, 16};
  attachment->size = {5, 5};
  const auto clone = std::dynamic_pointer_cast<RegionAttachment>(
      SkeletonAttachmentChange2::GetRemappedClone(attachment, region, true, false, 0.01f));
  // The size comes from the new region and the scale, 100 x 0.01 = 1, and not from the old
  // attachment's 5 x 5.
  EXPECT_EQ(clone->size, Vector2(1, 1));
  // With the last argument set, the untrimmed size counts instead: 300 x 0.01 = 3 and 200 x 0.01 =
  // 2.
  region->untrimmedSize = {300, 200};
  EXPECT_EQ(std::dynamic_pointer_cast<RegionAttachment>(
                SkeletonAttachmentChange2::GetRemappedClone(attachment, region, true, false, 0.01f, true))
                ->size,
            Vector2(3, 2));

  const Ref<SkeletonMesh> crate = Crate(0);
  const Ref<SkeletonAttachmentChange2> dresser = crate->Object().AddComponent<SkeletonAttachmentChange2>();
  // The slot name is the one that is found in the tests above; with the extra arguments 8 and 3 no
  // attachment turns up, and the log says so.
  dresser->ChangeTexture(crate, "body", Yellow(), 8, 3);
  EXPECT_THAT(Logged(), testing::Contains("Not attachment found for slot: body"));
}

}  // namespace
