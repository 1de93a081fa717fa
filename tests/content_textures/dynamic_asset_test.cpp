/*
 * Checks a component that fetches a texture or sprite by path and puts it on a renderer, along
 * with the sheet records it reads and the script side of both. The fixture writes two pictures
 * into the built-in resources; the component tests then point a component at a path or a sheet and
 * look at the renderer, the log or the holder counts. Those counts live in the shared
 * DynamicAssetManager, so the order in which holders are destroyed, re-pointed and stepped decides
 * the numbers expected.
 */
#include "content/textures/dynamic_asset.h"

#include "content/loading/resources_manager.h"
#include "content/textures/dynamic_asset_manager.h"
#include "content/textures/set_texture_script.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::Contains;
using testing::HasSubstr;

constexpr char kSheet[] = "Assets/Resources/Pics/sheet.bytes";
constexpr char kOther[] = "Assets/Resources/Pics/other.bytes";

class DynamicAssets : public test::EngineTest {
 protected:
  // The sheet is red for x below 128 and blue from there on, so the two records made by Sheet()
  // begin on different colours. Both pictures are written before Restart(), so the restarted
  // engine begins with them in place.
  DynamicAssets() {
    Pixels sheet(256, 128, {255, 0, 0, 255});
    for (int y = 0; y < 128; ++y) {
      for (int x = 128; x < 256; ++x) sheet.At(x, y) = {0, 0, 255, 255};
    }
    folder.Write("resources/Pics/sheet.bytes", sheet.EncodePng());
    folder.Write("resources/Pics/other.bytes", Pixels(200, 10, {0, 255, 0, 255}).EncodePng());
    Restart();
  }

  // GoogleTest calls this after the constructor, so the pattern is set on the manager as it stands
  // after Restart().
  void SetUp() override { ResourcesManager::Get().LoadPattern = std::make_shared<OriginalResourcesLoadPattern>(); }

  // Looks up the entry kept for the non-writable texture. -1 means there is no entry, while 0
  // means the entry is still there but its holders have all let go.
  static int CountOf(const std::string& path) {
    const auto* info = DynamicAssetManager::Instance()->Find(path, false);
    return info ? info->count() : -1;
  }

  /// An object whose mesh renderer's first material shows the picture at `path`.
  static Ref<DynamicAsset> OnMesh(const std::string& path) {
    const Ref<SceneObject> object = SceneObject::Create("Mesh");
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Kiln/Unlit"));
    return object->AddComponent<DynamicAsset>([&](DynamicAsset& asset) {
      asset.targetPath = path;
      asset.materialIndex = 0;
    });
  }

  // The blue record is wider than the picture on purpose: it spans x from 128 to 328, while the
  // sheet ends at 256. Tests use it to tell the recorded width, 200, from the width of the sprite
  // actually cut, 128.
  static std::shared_ptr<DynamicAssetData> Sheet(const std::string& path = kSheet) {
    auto data = std::make_shared<DynamicAssetData>();
    data->name = "sheet";
    data->path = path;
    data->Add("red", {0, 0, 128, 128}, "g1");
    data->Add("blue", {128, 0, 200, 64}, "g2");
    return data;
  }
};

TEST_F(DynamicAssets, HoldersOfOnePathShareOneTextureAndEachHoldsOneReference) {
  const Ref<DynamicAsset> first = OnMesh(kSheet);
  const Ref<DynamicAsset> second = OnMesh(kSheet);
  // Several frames pass so that a component which took a new reference at each check would push
  // the count above 2.
  Step(3);
  const auto texture = first->mainTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(second->mainTexture(), texture);
  EXPECT_EQ(first->Object().GetComponent<MeshRenderer>()->SharedMaterial()->MainTexture(), texture);
  EXPECT_EQ(CountOf(kSheet), 2) << "however many frames have checked";
  // Destroying one holder lowers the count from 2 to 1, so the texture must outlive the sweep that
  // the following Advance leaves time for.
  first->Object().Destroy();
  Advance(3);
  EXPECT_TRUE(texture->IsAlive());
  second->targetPath = kOther;
  Step();
  // The count is 0 and not -1, because giving back the last reference leaves the entry in place.
  // The texture itself goes later, once more time has passed.
  EXPECT_EQ(CountOf(kSheet), 0) << "a new path gives the old one back";
  EXPECT_EQ(CountOf(kOther), 1);
  Advance(3);
  EXPECT_FALSE(texture->IsAlive());
}

TEST_F(DynamicAssets, ASheetGivesTheSpriteRendererTheNamedSprite) {
  const Ref<SceneObject> object = SceneObject::Create("Sprite");
  const Ref<SpriteRenderer> renderer = object->AddComponent<SpriteRenderer>();
  const Ref<DynamicAsset> asset = object->AddComponent<DynamicAsset>();
  asset->SetDynamicAssetData(Sheet());
  asset->SetSpriteName("blue");
  Step();
  ASSERT_TRUE(renderer->sprite);
  EXPECT_EQ(renderer->sprite->GetRect().width, 128) << "cut at the texture's edge";
  EXPECT_EQ(renderer->sprite->GetRect().height, 64);
  EXPECT_EQ(renderer->sprite->name, "blue");
  // The component reports the rectangle as recorded in the sheet, not the clipped one that the
  // sprite got.
  EXPECT_EQ(asset->rect().width, 200);
  // An unknown name takes the old sprite off the renderer within the call itself, with no frame in
  // between.
  asset->SetSpriteName("nothing");
  EXPECT_FALSE(renderer->sprite);
  EXPECT_THAT(Logged(), Contains("ERROR: Not sprite info set for this with name:nothing"));
}

TEST_F(DynamicAssets, ASheetWithoutAPathIsReportedAndOneOfDotBytesIsNone) {
  auto empty = Sheet("");
  const Ref<DynamicAsset> asset = OnMesh("");
  asset->assetData = empty;
  Step(2);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Missing Path: sheet")));
  // A path that is nothing but the extension counts as no picture: it is neither loaded nor
  // reported. TakeErrors() above has already emptied the list, so an error found after this would
  // be a new one.
  asset->assetData = Sheet(".bytes");
  Step(2);
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_FALSE(asset->mainTexture());
}

TEST_F(DynamicAssets, SheetRecordsAreFoundByNameAndWords) {
  const auto data = Sheet();
  data->Add("Red Car", {}, "g3");
  data->Add("car red big", {}, "g4");
  data->Add("blue car", {}, "g5");
  EXPECT_EQ(data->Count(), 5);
  // Words match in either order and letter case, and doubled spaces don't matter, but every word
  // must be present. This finds "Red Car" and "car red big", and leaves out "red" and "blue car".
  EXPECT_EQ(data->GetListOfSprites("Red  Car").size(), 2u);
  EXPECT_EQ(data->GetListOfSprites(" car ").size(), 3u);
  EXPECT_TRUE(data->GetListOfSprites("red\tcar").empty()) << "words are parted at spaces only";
  EXPECT_EQ(data->GetListOfSprites("").size(), 5u);
  EXPECT_FALSE(data->RectAt(-1));
  // With five records the valid indexes are 0 to 4. Those outside give null instead of throwing.
  EXPECT_FALSE(data->RectAt(5));
  EXPECT_EQ(data->GetSpriteInfo("blue")->rect.width, 200);
  EXPECT_FALSE(data->GetSpriteInfo("green"));
  // The nameless record wins although it was added last and a record named "blue" stands before
  // it.
  data->Add("", {}, "any");
  EXPECT_EQ(data->GetSpriteInfo("blue")->textureGUID, "any") << "a record without a name answers every name";

  const auto texture = std::make_shared<Texture>(Pixels(30, 20));
  SpriteInfo whole;
  EXPECT_EQ(whole.CreateSprite(texture, false)->GetRect().width, 30) << "no size: the whole texture";
  SpriteInfo outside;
  // The rectangle is cut to the 30 by 20 texture: starting at y 10, only 20 - 10 = 10 of the 50
  // rows remain.
  outside.rect = {-5, 10, 50, 50};
  EXPECT_EQ(outside.CreateSprite(texture, false)->GetRect().height, 10);
  EXPECT_EQ(outside.CreateSprite(texture, false), outside.sprite) << "made once";

  // The offset runs from the centre of the full 300 by 200 area to the centre of the trimmed
  // rectangle. That centre is (10 + 50, 20 + 25) = (60, 45), which gives (-90, -55).
  TrimInfo trim{300, 200, {10, 20, 100, 50}};
  EXPECT_EQ(trim.GetCenterOffset(), Vector2(60 - 150, 45 - 100));
}

TEST_F(DynamicAssets, ScriptsDriveTheComponentAndTheSheet) {
  // The script reads mainTexture straight after setting the name, with no frame stepped. The
  // texture's width prints as a whole number and the rectangle's as a float, hence 256 next to
  // 128.0.
  EXPECT_EQ(Eval(std::string("local object = SceneObject('Sprite')\n"
                             "object:AddComponent(SpriteRenderer)\n"
                             "local asset = object:AddComponent(DynamicAsset)\n"
                             "local sheet = DynamicAssetData()\n"
                             "sheet.path = '") +
                 kSheet +
                 "'\n"
                 "sheet:Add('red', Rect(0, 0, 128, 128), 'g')\n"
                 "asset.dynamicAssetData = sheet\n"
                 "asset.spriteName = 'red'\n"
                 "return asset.mainTexture.width, asset.rect.width, sheet.Count, asset.IsSkeleton"),
            "256,128.0,1,false");
}

/// A scene's own kind of SetTextureScript, with one material.
class OneMaterial : public SetTextureScript {
 public:
  std::shared_ptr<Material> material = Material::Create("Kiln/Unlit");

  // SetTexture() finds its target through this override, so a null for other indexes makes it
  // leave the material alone.
  std::shared_ptr<Material> GetMaterial(int index) override { return index == 0 ? material : nullptr; }
};

TEST_F(DynamicAssets, ATextureScriptTakesTheTextureOnTheMaterialOfItsIndexOnly) {
  const Ref<OneMaterial> script = SceneObject::Create("Own")->AddComponent<OneMaterial>();
  const auto picture = std::make_shared<Texture>(4, 4);
  script->SetTexture(picture, 1);
  EXPECT_NE(script->material->GetTexture(Material::kMainTexture), picture) << "no material under 1";
  script->SetTexture(picture, 0);
  EXPECT_EQ(script->material->GetTexture(Material::kMainTexture), picture);
  EXPECT_EQ(Eval("local s = SceneObject('Base'):AddComponent(SetTextureScript) s:SetTexture(nil, 0) "
                 "return s:GetMaterial(0) == nil"),
            "true")
      << "the base has no material, and takes nothing";
}

}  // namespace
}  // namespace plumwick
