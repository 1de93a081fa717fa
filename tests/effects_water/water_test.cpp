/*
 * Checks a water surface: its grid mesh, the wave values it hands to the material and the second
 * camera that renders the scene for refraction. The ponds are built with a renderer and material
 * before the water component, and a frame has to pass before the refraction camera is looked at.
 * Wave settings reach the material only through ResetWave. The last two tests compare pixels of
 * the rendered picture, for depth and for movement.
 */
#include "effects/water/water.h"

#include "effects_support/shots.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::Water;

class WaterSurface : public test::GraphicsTest {
 protected:
  // The tag is what makes this the camera that Camera::Main() returns and the water follows.
  Ref<Camera> MainCamera() {
    return SceneObject::Create("Main")->AddComponent<Camera>([](Camera& camera) {
      camera.Object().tag = Camera::kMainTag;
      camera.backgroundColor = {0.9f, 0.9f, 0.8f, 1};
      camera.GetTransform().SetPosition({0, 6, -8});
      camera.GetTransform().LookAt({0, 0, 0});
    });
  }

  static Ref<Water> Pond(const std::string& name = "Pond", const std::function<void(Water&)>& setUp = {}) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    // The material is there before the water is added, as the water writes its waves and
    // refraction picture to it.
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("PMShader/Water"));
    return object->AddComponent<Water>([&](Water& water) {
      if (setUp) setUp(water);
    });
  }
};

TEST_F(WaterSurface, TheGridIsCentredWithATriangleListRowByRow) {
  MainCamera();
  const Ref<Water> water = Pond();
  const auto& mesh = *water->Object().GetComponent<MeshFilter>()->sharedMesh;
  EXPECT_EQ(mesh.name, "_flat");
  // 10 x 10 cells need 11 x 11 = 121 vertices and 100 * 6 = 600 indices. Vertex 11 starts the
  // second row, one unit further in z and 1/10 up in the texture.
  ASSERT_EQ(mesh.VertexCount(), 121);
  EXPECT_EQ(mesh.Positions()[0], Vector3(-5, 0, -5));
  EXPECT_EQ(mesh.Positions()[120], Vector3(5, 0, 5));
  EXPECT_EQ(mesh.Positions()[11], Vector3(-5, 0, -4));
  EXPECT_NEAR(mesh.Uvs()[11].y, 0.1f, 1e-6f);
  EXPECT_EQ(mesh.Triangles().size(), 600u);
  // The first cell has the corners 0, 1, 11 and 12, and both of its triangles share the diagonal
  // from 0 to 12.
  EXPECT_EQ(std::vector<int>(mesh.Triangles().begin(), mesh.Triangles().begin() + 6),
            (std::vector<int>{0, 12, 1, 0, 11, 12}));
  EXPECT_EQ(water->Object().Layer(), Water::kWaterLayer);
  EXPECT_TRUE(Camera::Main()->makesDepthTexture);

  // A width of 0 is reported and then counts as one cell, which gives 2 * 11 = 22 vertices.
  water->TileWidth = 0;
  water->ResetMesh();
  EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("0 x 10")));
  EXPECT_EQ(water->Object().GetComponent<MeshFilter>()->sharedMesh->VertexCount(), 22) << "one cell wide";
}

TEST_F(WaterSurface, WavesGoToTheMaterialAndTheRefractionCameraFollowsTheMainOne) {
  MainCamera();
  const Ref<Water> water = Pond("Pond", [](Water& w) {
    w.WaveDirection = 90;
    w.RenderTexturePrecision = 0.5f;
  });
  const auto material = water->Object().GetComponent<MeshRenderer>()->SharedMaterial();
  // Still the material's own value. Only after ResetWave does a direction of 90 degrees turn (0,
  // 0.1) into (0.1, 0).
  EXPECT_FLOAT_EQ(material->GetVector("_GDirectionAB").y, 0.1f) << "nothing is written at creation";
  water->ResetWave();
  EXPECT_NEAR(material->GetVector("_GDirectionAB").x, 0.1f, 1e-6f);
  EXPECT_NEAR(material->GetVector("_GDirectionAB").y, 0, 1e-6f);
  EXPECT_EQ(material->GetFloat("_GAmplitude"), 2);
  Step();
  const Ref<Camera> refraction = water->RefractionCamera();
  ASSERT_TRUE(refraction);
  EXPECT_EQ(refraction->Object().Name(), "Pond______pemra_refraction_camera");
  // The picture is the screen's size times the precision of 0.5.
  EXPECT_EQ(refraction->targetTexture->Width(), kWidth / 2);
  EXPECT_EQ(refraction->targetTexture->Height(), kHeight / 2);
  EXPECT_EQ(material->GetTexture("_RefractionTex"), refraction->targetTexture);
  EXPECT_EQ(refraction->GetTransform().Position(), Camera::Main()->GetTransform().Position());
  // The water's own layer is left out, or the surface would appear in the picture it refracts.
  EXPECT_FALSE(refraction->cullingMask & (1 << Water::kWaterLayer));
}

TEST_F(WaterSurface, ARefractionSizeThatIsNoPictureSizeMakesNoPicture) {
  MainCamera();
  // These give a size of nothing, a negative one, one far too large and one that is no number. The
  // camera is made in all four cases but gets no picture to render to.
  for (const float precision : {0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
    const Ref<Water> water = Pond("Pond", [&](Water& w) { w.RenderTexturePrecision = precision; });
    Step();
    ASSERT_TRUE(water->RefractionCamera());
    EXPECT_FALSE(water->RefractionCamera()->targetTexture) << precision;
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("a refraction picture cannot be"))) << precision;
    water->Object().DestroyNow();
  }
}

TEST_F(WaterSurface, RefractionCamerasAreFoundByNameAndAStaleOneIsReplaced) {
  MainCamera();
  // Has the name that the first pond will look for but no camera on it, so it can't be used as it
  // is.
  SceneObject::Create("Lake______pemra_refraction_camera");
  const Ref<Water> first = Pond("Lake");
  const Ref<Water> second = Pond("Lake");
  const Ref<Water> other = Pond("Sea");
  Step();
  ASSERT_TRUE(first->RefractionCamera());
  // Ponds of the same name look for the same camera name and so share one camera, while the pond
  // with another name gets its own.
  EXPECT_EQ(first->RefractionCamera(), second->RefractionCamera());
  EXPECT_NE(first->RefractionCamera(), other->RefractionCamera());
}

TEST_F(WaterSurface, DeepWaterHidesTheGroundMoreThanShallowWater) {
  // Low waves, as the default amplitude of 2 would be large against the 0.3 of water over the
  // shallow floor.
  const Ref<Water> water = Pond("Pond", [](Water& w) { w.WaveAmplitude = 0.2f; });
  const Ref<Camera> camera = MainCamera();  // after the water, as a scene may list them
  const auto floor = [](const Vector3& place) {
    const Ref<SceneObject> object = SceneObject::Create("Floor");
    object->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Quad");
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Kiln/Unlit"));
    object->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainColor({0.9f, 0.3f, 0.2f, 1});
    object->GetTransform().SetPosition(place);
    // A quad stands upright, so it is turned to lie flat. Scaled to 4, the two floors cover x from
    // -4.5 to -0.5 and from 0.5 to 4.5 and don't overlap.
    object->GetTransform().SetEulerAngles({90, 0, 0});
    object->GetTransform().SetLocalScale(Vector3(4));
  };
  const Vector3 shallow{-2.5f, -0.3f, 0}, deep{2.5f, -4, 0};
  floor(shallow);
  floor(deep);
  water->ResetWave();
  Advance(0.2);
  test::KeepScreenshot("water-depth");
  const Pixels shot = Screen::Capture();
  // Projects the middle of a floor to its pixel, without allowing for the bending of the view by
  // the water.
  const auto seen = [&](const Vector3& place) {
    const Vector3 screen = camera->WorldToScreenPoint(place);
    return shot.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
  };
  // The channels are bytes but are added as int, so the 60 can't wrap around.
  EXPECT_GT(seen(shallow).r, seen(deep).r + 60) << "the same red ground, under a little and under a lot of water";
}

TEST_F(WaterSurface, TheSceneShowsThroughTheWavingWater) {
  MainCamera();
  const Ref<SceneObject> floor = SceneObject::Create("Floor");
  floor->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Quad");
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Kiln/Unlit"));
  floor->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainColor({0.9f, 0.3f, 0.2f, 1});
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->GetTransform().SetEulerAngles({90, 0, 0});
  floor->GetTransform().SetLocalScale(Vector3(6));
  const Ref<Water> water = Pond("Pond", [](Water& w) {
    // 40 cells of 0.25 are 10 units, the same extent as the default grid with finer waves.
    w.TileWidth = w.TileHeight = 40;
    w.TileScale = 0.25f;
  });
  water->ResetWave();
  Advance(0.5);
  test::KeepScreenshot("water");
  const Pixels first = Screen::Capture();
  Advance(0.5);
  const Pixels later = Screen::Capture();
  const Color32 through = first.At(kWidth / 2, kHeight / 2 - 40);
  EXPECT_GT(through.r, through.b) << "the red floor shows through";
  int moved = 0;
  // Each comparison adds 0 or 1, so this counts the changed pixels among every sixteenth one of
  // the middle row.
  for (int x = 0; x < kWidth; x += 16) moved += first.At(x, kHeight / 2) != later.At(x, kHeight / 2);
  EXPECT_GT(moved, 5) << "the waves move";
}

}  // namespace
