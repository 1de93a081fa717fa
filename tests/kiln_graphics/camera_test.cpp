/*
 * Renders small scenes through one or more cameras and reads pixels back to check draw order,
 * clearing, viewports, render targets and depth. A Step paints a frame, Screen::Capture or a
 * target's Snapshot reads it, and changes to a camera take effect with the next paint. Most scenes
 * use the fixture's pixel camera, so positions in the world can be read as pixel offsets from the
 * centre of the screen. The conversion test needs no frame, as it compares computed points and
 * rays.
 */
#include "kiln/graphics/draw.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

class Cameras : public test::GraphicsTest {};

TEST_F(Cameras, DrawInDepthOrderEachClearingWhatItsFlagsSay) {
  // The back camera sees a red square on blue; the front one only the green square of its own layer.
  const Ref<Camera> back = PixelCamera({0, 0, 1, 1});
  // The lower depth is painted first, so the front camera draws over this one. The masks are bit
  // sets of layers: 1 is layer 0 and 1 << 4 is layer 4, so neither camera sees the other's square.
  back->depth = -1;
  back->cullingMask = 1;
  Square({1, 0, 0, 1}, {0, 0, 0}, 100);
  const Ref<Camera> front = PixelCamera({1, 1, 1, 1});
  front->cullingMask = 1 << 4;
  Square({0, 1, 0, 1}, {100, 0, 0}, 100)->Object().SetLayer(4);

  const struct {
    ClearFlags flags;
    Color32 atSquare, atEdge;
  } kCases[] = {
      {ClearFlags::kColor, {255, 255, 255, 255}, {255, 255, 255, 255}},
      {ClearFlags::kDepth, kRed, kBlue},
      {ClearFlags::kNothing, kRed, kBlue},
  };
  // The red square spans -50 to 50 and the green one 50 to 150, so the samples at -40, -300 and
  // 120 hit red, bare background and green. Clearing to colour wipes the first camera's picture to
  // white; the other two flags leave it standing.
  for (const auto& c : kCases) {
    front->clearFlags = c.flags;
    Step();
    const Pixels screen = Screen::Capture();
    EXPECT_EQ(At(screen, -40, 0), c.atSquare) << static_cast<int>(c.flags);
    EXPECT_EQ(At(screen, -300, 0), c.atEdge) << static_cast<int>(c.flags);
    EXPECT_EQ(At(screen, 120, 0), kGreen) << static_cast<int>(c.flags);
  }
  back->depth = 1;
  Step();
  EXPECT_EQ(At(Screen::Capture(), 120, 0), kBlue) << "the back camera now covers the front one";
}

TEST_F(Cameras, AViewportRectKeepsACameraToItsPart) {
  PixelCamera({0, 0, 1, 1});
  const Ref<Camera> corner = PixelCamera({1, 0, 0, 1});
  corner->depth = 1;
  // The rectangle is given in fractions of the screen: it starts at 960, 540 and is 320 pixels
  // wide. The sample at x = 950 lies just left of it.
  corner->rect = {0.75f, 0.75f, 0.25f, 0.25f};
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(screen.At(kWidth - 10, kHeight - 10), kRed);
  EXPECT_EQ(screen.At(kWidth * 3 / 4 - 10, kHeight - 10), kBlue);
  EXPECT_EQ(corner->PixelWidth(), kWidth / 4);

  // A part that is not all numbers is none, for any kind of camera.
  for (const bool orthographic : {true, false}) {
    corner->orthographic = orthographic;
    corner->rect = {NAN, 0, 1, 1};
    Step();
    EXPECT_EQ(Screen::Capture().At(kWidth - 10, kHeight - 10), kBlue) << orthographic;
    EXPECT_EQ(corner->PixelWidth(), 0);
  }
}

TEST_F(Cameras, ADisabledCameraDrawsOnlyWhenAskedAndTellsItsListenersAroundIt) {
  const auto target = std::make_shared<RenderTexture>(16, 16);
  const Ref<Camera> camera = PixelCamera({0, 0, 1, 1});
  camera->targetTexture = target;
  // Disabling takes the camera out of the regular frame, while an explicit Render still works. The
  // listeners run within that call, and the current camera is null again afterwards.
  camera->SetEnabled(false);
  std::vector<std::string> calls;
  camera->onBeforeRender.Add(camera, [&] { calls.push_back("before"); });
  camera->onAfterRender.Add(camera, [&] {
    calls.push_back(Camera::Current() == camera ? "after, current" : "after");
    // Immediate-mode drawing lands in the camera's target.
    DrawStyle style;
    style.tint = {1, 0, 0, 1};
    Draw::LoadUnitSpace();
    // Unit space runs from 0 to 1 across the target, so a width of 0.5 fills columns 0 to 7 of 16.
    // Column 3 turns red and column 12 keeps the camera's blue.
    Draw::Rectangle(style, {0, 0, 0.5f, 1});
  });
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(target->Snapshot().At(12, 8), (Color32{})) << "never drawn: transparent";
  camera->Render();
  EXPECT_THAT(calls, testing::ElementsAre("before", "after, current"));
  EXPECT_EQ(target->Snapshot().At(12, 8), kBlue);
  EXPECT_EQ(target->Snapshot().At(3, 8), kRed);
  EXPECT_EQ(Camera::Current(), nullptr);
}

TEST_F(Cameras, PointsConvertBetweenTheWorldTheViewportAndTheScreen) {
  const Ref<Camera> flat = PixelCamera();
  const Ref<Camera> deep = SceneObject::Create()->AddComponent<Camera>();
  deep->fieldOfView = 90;
  // The camera has the right half of the screen, so its viewport x of 0 is screen x 640 and its
  // centre is 960, 360. Its aspect follows from that half: 640 / 720.
  deep->rect = {0.5f, 0, 0.5f, 1};
  deep->GetTransform().SetPosition({0, 0, -10});

  // The centre is 640, 360, which gives 640 + 100 and 360 - 50; the third number is the distance
  // from the camera at z = -10.
  EXPECT_TRUE(IsNear(flat->WorldToScreenPoint({100, -50, 0}), Vector3(740, 310, 10)));
  EXPECT_TRUE(IsNear(flat->ScreenToWorldPoint({740, 310, 10}), Vector3(100, -50, 0)));
  // At 90 degrees, the top of the view at a distance d is d above the axis.
  EXPECT_TRUE(IsNear(deep->WorldToViewportPoint({0, 5, -5}), Vector3(0.5f, 1, 5)));
  EXPECT_TRUE(IsNear(deep->ViewportToScreenPoint({0, 0, 3}), Vector3(640, 0, 3)));
  for (const Vector3& world : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 20)}) {
    EXPECT_TRUE(IsNear(deep->ScreenToWorldPoint(deep->WorldToScreenPoint(world)), world));
  }
  const Ray ray = deep->ScreenPointToRay({960, 360});
  EXPECT_TRUE(IsNear(ray.direction, kForwardVector));
  // The ray starts on the near plane, not at the camera's own position.
  EXPECT_NEAR(ray.origin.z, -10 + deep->nearClipPlane, 1e-4f);
  const Ray corner = deep->ViewportPointToRay({1, 1});
  EXPECT_TRUE(IsNear(corner.direction, glm::normalize(Vector3(deep->Aspect(), 1, 1))));
  EXPECT_TRUE(IsNear(flat->ScreenPointToRay({640, 360}).direction, kForwardVector));

  deep->GetTransform().SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(deep->DistanceTo({5, 0, -10}), 5, 1e-4f) << "turned to face +x";
}

TEST_F(Cameras, APerspectiveCameraDrawsNearerMeshesInFrontWhateverTheOrder) {
  // Opaque things are sorted by the depth buffer, not by the order in which they were made.
  SceneObject::Create()->AddComponent<Camera>([](Camera& c) {
    c.GetTransform().SetPosition({0, 0, -10});
    c.backgroundColor = Color::Black();
  });
  const auto cube = [](Vector3 at, Color color) {
    const Ref<SceneObject> object = SceneObject::Create("Cube");
    object->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Cube");
    const auto material = Material::Create("Kiln/Unlit");
    material->SetMainColor(color);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    object->GetTransform().SetPosition(at);
    object->GetTransform().SetLocalScale(Vector3(2));
  };
  cube({0.5f, 0, 0}, {0, 1, 0, 1});
  // The nearest cube is made second of three, so neither "first wins" nor "last wins" could leave
  // red in the middle.
  cube({0, 0, -3}, {1, 0, 0, 1});
  cube({-0.5f, 0, 3}, {0, 0, 1, 1});
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, 0, 0), kRed);
  EXPECT_EQ(At(screen, 0, 180), kBlack);
}

}  // namespace
