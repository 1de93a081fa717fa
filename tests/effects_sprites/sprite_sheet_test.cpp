/*
 * Checks how a sprite sheet is cut into frames, played on a material and made to bob by moving the
 * mesh's vertices. The sheets are generated so that a pixel's colour tells its place, which lets a
 * frame's corner pixel prove where it was cut. The tests build an object, advance time and then
 * inspect the frames, the shared material and the shared mesh. Uneven sizes, non-finite settings
 * and missing parts are covered too.
 */
#include "effects/sprites/sprite_sheet.h"

#include "support/engine_test.h"

namespace {

using namespace kiln;
using plumwick::PMSpriteSheet;

class SpriteSheet : public test::EngineTest {
 protected:
  /// A quad whose material shows `sheet`, in which the pixel (x, y) has the red x and green y.
  static Ref<PMSpriteSheet> Sheet(int width, int height, const std::function<void(PMSpriteSheet&)>& setUp) {
    // A colour channel holds a byte, so positions stay distinct only up to 256 pixels a side.
    Pixels pixels(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.At(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255};
    }
    const Ref<SceneObject> object = SceneObject::Create("Flag");
    // Mesh, material and texture are in place before the sprite sheet is added, as it reports an
    // error without them.
    object->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Quad");
    const auto material = Material::Create("Kiln/Unlit");
    material->SetMainTexture(std::make_shared<Texture>(std::move(pixels)));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return object->AddComponent<PMSpriteSheet>(setUp);
  }
};

TEST_F(SpriteSheet, TheSheetIsCutFromTheTopLeftAndPlayedAtItsRate) {
  const Ref<PMSpriteSheet> sheet = Sheet(256, 256, [](PMSpriteSheet& s) { s.WaveRange = 0; });
  Step();
  const auto& frames = sheet->SegmentTextures();
  ASSERT_EQ(frames.size(), 64u);
  EXPECT_EQ(frames[0]->Width(), 32);
  // Rows count from the bottom, so the top row of 32-pixel tiles starts at 256 - 32 = 224. Frame 9
  // is the second tile of the second row: x = 32, y = 256 - 64 = 192.
  EXPECT_EQ(frames[0]->GetPixels().At(0, 0), (Color32{0, 224, 0, 255})) << "frame 0 is the top left";
  EXPECT_EQ(frames[9]->GetPixels().At(0, 0), (Color32{32, 192, 0, 255}));
  Advance(1);
  const auto shown = sheet->Object().GetComponent<MeshRenderer>()->SharedMaterial()->MainTexture();
  // Two frames are accepted, as the Step above has already used up a little time.
  EXPECT_TRUE(shown == frames[24] || shown == frames[25]) << "24 frames a second";
  EXPECT_EQ(sheet->Object().GetComponent<MeshFilter>()->sharedMesh->Positions(), Mesh::Primitive("Quad")->Positions())
      << "no wobble";
}

TEST_F(SpriteSheet, AnUnevenSheetLeavesOutItsRemainderAndVerticesBob) {
  const Ref<PMSpriteSheet> sheet = Sheet(100, 60, [](PMSpriteSheet& s) {
    s.TileX = 3;
    s.TileY = 2;
    s.WaveFrequency = 90;
  });
  Advance(1);
  ASSERT_EQ(sheet->SegmentTextures().size(), 6u);
  EXPECT_EQ(sheet->SegmentTextures()[2]->Width(), 33);
  // 100 / 3 gives tiles 33 wide. The third starts at 66, so its last pixel is 66 + 32 = 98, and
  // column 99 belongs to no frame.
  EXPECT_EQ(sheet->SegmentTextures()[2]->GetPixels().At(32, 0).r, 98) << "the last column is left out";
  const auto& moved = sheet->Object().GetComponent<MeshFilter>()->sharedMesh->Positions();
  for (size_t i = 0; i < moved.size(); ++i) {
    EXPECT_LE(std::abs(moved[i].y - Mesh::Primitive("Quad")->Positions()[i].y), 0.1f + 1e-5f);
  }
}

TEST_F(SpriteSheet, NonFiniteSettingsLeaveTheMeshAndFramesFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  const Ref<PMSpriteSheet> sheet = Sheet(64, 64, [&](PMSpriteSheet& s) {
    s.WaveRange = nan;
    s.Frames = infinity;
    s.RollingSpeedX = nan;
  });
  Advance(1);
  const auto material = sheet->Object().GetComponent<MeshRenderer>()->SharedMaterial();
  EXPECT_EQ(material->MainTexture(), sheet->SegmentTextures()[0]) << "an infinite rate stands still";
  EXPECT_TRUE(std::isfinite(material->mainTextureOffset.x));
  EXPECT_EQ(sheet->Object().GetComponent<MeshFilter>()->sharedMesh->Positions(), Mesh::Primitive("Quad")->Positions());
  // The range must be finite again first: with NaN the mesh stands still, and the infinite
  // frequency would go untested. The sine of infinity is NaN, which must not reach a vertex.
  sheet->WaveRange = 0.1f;
  sheet->WaveFrequency = infinity;
  Advance(1);
  for (const Vector3& p : sheet->Object().GetComponent<MeshFilter>()->sharedMesh->Positions()) {
    EXPECT_TRUE(std::isfinite(p.y));
  }
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(SpriteSheet, MissingPartsAreReported) {
  SceneObject::Create("Bare")->AddComponent<PMSpriteSheet>();
  Step();
  // Both messages are compared in full and in order, so their odd spelling is part of the check.
  EXPECT_THAT(TakeErrors(),
              testing::ElementsAre("Need a MeshRender and material!!!!", "Need a mMeshFilter and mesh!!!!"));
  // One more frame has to run without the parts as well.
  Step();
}

}  // namespace
