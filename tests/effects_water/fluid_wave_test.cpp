/*
 * Checks a fluid whose round mesh reaches out to the walls around it and whose surface is moved by
 * ripples. A tub of box colliders gives the fluid known walls, and the tests step frames and
 * compare vertices, normals and the list of ripples with values worked out by hand. The ripple
 * formula is also tested alone. Two tests use a main camera, one to see the debug lines and one to
 * turn a touch into a ripple.
 */
#include "effects/water/fluid_wave.h"

#include "effects_support/shots.h"
#include "kiln/input/input.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::PMFluidWave;
using plumwick::PMWaveInfo;

class FluidWave : public test::GraphicsTest {
 protected:
  /// A round tub of radius 3 made of boxes, and the fluid in it.
  Ref<PMFluidWave> Tub(const std::function<void(PMFluidWave&)>& setUp = {}) {
    // 24 boxes at 15 degrees close the circle. Their centres lie at 3.1 and they are 0.2 thick, so
    // the inner faces stand at radius 3; turning each by minus its angle points its thin side at
    // the centre.
    for (int i = 0; i < 24; ++i) {
      const float a = glm::radians(15.0f * static_cast<float>(i));
      const Ref<SceneObject> wall = SceneObject::Create("Wall");
      wall->AddComponent<BoxCollider>()->SetSize({0.2f, 4, 1});
      wall->GetTransform().SetPosition({3.1f * std::cos(a), 1, 3.1f * std::sin(a)});
      wall->GetTransform().SetEulerAngles({0, -15.0f * static_cast<float>(i), 0});
    }
    const Ref<PMFluidWave> fluid = SceneObject::Create("Fluid")->AddComponent<PMFluidWave>([&](PMFluidWave& f) {
      if (setUp) setUp(f);
    });
    // Lets the fluid build its mesh against the walls, which have to exist by then.
    Step();
    return fluid;
  }
};

TEST_F(FluidWave, TheMeshFollowsTheWallAtItsHeight) {
  const Ref<PMFluidWave> fluid = Tub();
  const Mesh& mesh = *fluid->GetMesh();
  // A centre, 16 rings of 12 and a bottom centre make 1 + 192 + 1 = 194 vertices. Two fans of 12
  // triangles and 15 bands of 24 make 384 triangles, or 1152 indices.
  EXPECT_EQ(mesh.VertexCount(), 194);
  EXPECT_EQ(mesh.Triangles().size(), 1152u);
  // Ring r starts at vertex 1 + r * 12. Ring 14 is the rim of the surface, and ring 15 lies below
  // it on the bottom.
  const Vector3 rim = mesh.Positions()[1 + 14 * 12];
  EXPECT_NEAR(glm::length(Vector2(rim.x, rim.z)), 3, 0.01f) << "on the wall";
  EXPECT_NEAR(rim.y, 1, 1e-5f);
  EXPECT_EQ(mesh.Positions().back(), Vector3(0));
  EXPECT_EQ(std::vector<int>(mesh.Triangles().begin(), mesh.Triangles().begin() + 3), (std::vector<int>{0, 2, 1}));
  for (const int flat : {0, 1, 1 + 7 * 12}) EXPECT_NEAR(mesh.Normals()[flat].y, 1, 1e-5f) << flat;
  fluid->SetBaseHeight(0.5f);
  Step();
  const Vector3 lower = fluid->GetMesh()->Positions()[1 + 14 * 12];
  EXPECT_NEAR(lower.y, 0.5f, 1e-5f);
  EXPECT_NEAR(glm::length(Vector2(lower.x, lower.z)), 3, 0.01f) << "still on the wall, not on its own touch box";
  EXPECT_LT(glm::distance(fluid->GetMesh()->Positions()[1 + 15 * 12], Vector3(rim.x, 0, rim.z)), 1e-4f)
      << "the bottom stays as it was built";
  // The touch box moves with the surface.
  EXPECT_NEAR(fluid->Object().GetComponent<BoxCollider>()->Center().y, 0.5f, 1e-5f);
}

TEST_F(FluidWave, AReachOfNoLengthKeepsTheMeshFinite) {
  // There are no walls here, so the mesh depends on MaxRadius alone, and a radius of 0 or NaN
  // would spoil a division by it.
  for (const float reach : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const Ref<PMFluidWave> fluid =
        SceneObject::Create("Open")->AddComponent<PMFluidWave>([&](PMFluidWave& f) { f.MaxRadius = reach; });
    Step();
    fluid->AddWaveInLocalPosition({0, 0});
    Advance(0.5);
    // The sum is finite only if all three parts are, so one check covers the point.
    for (const Vector3& p : fluid->GetMesh()->Positions()) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << reach;
    for (const Vector3& n : fluid->GetMesh()->Normals()) EXPECT_TRUE(std::isfinite(n.x + n.y + n.z)) << reach;
    fluid->Object().Destroy();
  }
  EXPECT_THAT(TakeErrors(), testing::Each(testing::HasSubstr("touches nothing"))) << "only the flat touch box says so";
}

TEST_F(FluidWave, ARippleRisesSpreadsFadesAndGoes) {
  PMWaveInfo wave;
  wave.Time = 0.5f;
  // At the source nothing is damped yet, so the depth is the sine of 3 * 0.5.
  EXPECT_NEAR(wave.DepthAt({0, 0}), std::sin(1.5f), 1e-5f);
  EXPECT_EQ(wave.DepthAt({3, 0}), 0) << "ahead of the front";
  EXPECT_EQ(PMWaveInfo{.Time = 100}.DepthAt({10, 0}), 0) << "damped away";
  wave.MoveSpeed = 0;
  // The time to reach a point is its distance over the speed. At speed 0 that would be 0 / 0 at
  // the source and 1 / 0 beside it, so both points are tried.
  EXPECT_TRUE(std::isfinite(wave.DepthAt({0, 0})) && std::isfinite(wave.DepthAt({1, 0})));

  const Ref<PMFluidWave> fluid = Tub([](PMFluidWave& f) { f.MaxWaveCount = 2; });
  fluid->AddWaveInLocalPosition({0, 0});
  fluid->AddWaveInLocalPosition({1, 0});
  fluid->AddWaveInLocalPosition({2, 0});
  EXPECT_EQ(fluid->Waves().size(), 2u) << "at most MaxWaveCount";
  Advance(0.5);
  float lowest = 10;
  for (const Vector3& p : fluid->GetMesh()->Positions()) lowest = std::min(lowest, p.y);
  EXPECT_GE(lowest, 0) << "troughs are clipped at the bottom";
  // With the half second before, 7.5 s outlast a ripple with default settings.
  Advance(7);
  EXPECT_TRUE(fluid->Waves().empty());
  for (const Vector3& n : fluid->GetMesh()->Normals()) EXPECT_TRUE(std::isfinite(n.x));
}

TEST_F(FluidWave, HeightsUseTheAgeBeforeTheFrameAndRipplesThatEndTogetherLeaveLatestFirst) {
  const Ref<PMFluidWave> fluid = Tub();
  fluid->AddWaveInLocalPosition({0, 0});
  Step(30);
  // The age grows after the heights are set, so the mesh shows the ripple one frame younger than
  // its Time.
  const float age = fluid->Waves()[0].Time - static_cast<float>(Engine::kFixedFrame);
  EXPECT_NEAR(fluid->GetMesh()->Positions()[0].y, 1 + std::sin(3 * age), 1e-4f);
  // The first two differ only in place and so end in the same frame. The third has -1 where they
  // have 0 and never ends.
  fluid->AddWaveInLocalPosition({1, 0}, 5, 1, 3, 0.1f, 0, 0.5f, 0.1f);
  fluid->AddWaveInLocalPosition({2, 0}, 5, 1, 3, 0.1f, 0, 0.5f, 0.1f);
  fluid->AddWaveInLocalPosition({3, 0}, 5, 1, 3, 0.1f, -1, 0.5f, 0.1f);
  // Stops as soon as one ripple has gone. The limit of 60 frames makes a ripple that never ends
  // fail the test, not hang it.
  for (int frame = 0; frame < 60 && fluid->Waves().size() == 4; ++frame) Step();
  ASSERT_EQ(fluid->Waves().size(), 3u);
  EXPECT_EQ(fluid->Waves()[1].Position.x, 1) << "the later of the two went first";
  // Only one ripple leaves in a frame, so the other of the pair needs this further one.
  Step();
  ASSERT_EQ(fluid->Waves().size(), 2u);
  EXPECT_EQ(fluid->Waves()[1].Position.x, 3);
  Advance(10);
  ASSERT_EQ(fluid->Waves().size(), 1u) << "one without a duration stays";
  EXPECT_EQ(fluid->Waves()[0].Position.x, 3);
}

TEST_F(FluidWave, DebugDrawsEachNormalInRedAndLogsTheRipples) {
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& c) {
    c.Object().tag = Camera::kMainTag;
    c.GetTransform().SetPosition({0, 7, -6});
    c.GetTransform().LookAt({0, 0, 0});
  });
  const Ref<PMFluidWave> fluid = Tub();
  // The surface is at height 1 and a normal is 1 long, so 1.5 lies halfway up the line drawn from
  // the centre.
  const Vector3 middle = camera->WorldToScreenPoint({0, 1.5f, 0});
  const auto seen = [&] { return Screen::Capture().At(static_cast<int>(middle.x), static_cast<int>(middle.y)); };
  // Shows that the pixel isn't red before debugging is on, so the later red must come from the
  // line.
  EXPECT_NE(seen(), (Color32{255, 0, 0, 255}));
  fluid->IsDebug = true;
  fluid->AddWaveInLocalPosition({2, 0});
  Step();
  test::KeepScreenshot("fluid-debug");
  EXPECT_EQ(seen(), (Color32{255, 0, 0, 255})) << "half way up the centre's normal";
  EXPECT_THAT(Logged(), testing::Contains(testing::HasSubstr("Wave Count: 1")));
}

TEST_F(FluidWave, APressOnTheSurfaceStartsARippleThere) {
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& c) {
    c.Object().tag = Camera::kMainTag;
    c.backgroundColor = {0.95f, 0.92f, 0.85f, 1};
    c.GetTransform().SetPosition({0, 7, -6});
    c.GetTransform().LookAt({0, 0, 0});
  });
  const Ref<PMFluidWave> fluid = Tub([](PMFluidWave& f) {
    f.Precision = 48;
    f.PrecisionCircle = 30;
  });
  int touched = 0;
  fluid->OnTouch.Add([&](Ref<PMFluidWave>) { ++touched; });
  // The point lies on the surface, at height 1, so a ray through its pixel should meet the fluid
  // at x = 1.
  const Vector3 screen = camera->WorldToScreenPoint({1, 1, 1});
  Input::FeedTouch(0, TouchPhase::kBegan, {screen.x, screen.y});
  // The touch has to be taken in by a frame before OnPress, which carries no position.
  Step();
  fluid->Object().SendMessage("OnPress", true);
  ASSERT_EQ(fluid->Waves().size(), 1u);
  EXPECT_NEAR(fluid->Waves()[0].Position.x, 1, 1e-3f);
  EXPECT_EQ(touched, 1);
  Advance(0.6);
  test::KeepScreenshot("fluid");
  const Pixels shot = Screen::Capture();
  const Vector3 centre = camera->WorldToScreenPoint({0, 1, 0});
  // This is the camera's background, as 0.95 * 255 rounds to 242. Any other colour shows that the
  // fluid covers the centre.
  EXPECT_NE(shot.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), (Color32{242, 235, 217, 255}));
}

}  // namespace
