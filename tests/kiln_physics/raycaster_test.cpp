/*
 * Points at the middle of the screen and checks which objects the event system reports through a
 * raycaster on the camera. In three dimensions distance sets the order, and the camera's mask, far
 * plane and screen as well as the raycaster's own mask narrow the result. In two dimensions the
 * sorting order of the renderers comes first.
 */
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/event_system.h"
#include "kiln/physics/physics_raycaster.h"
#include "kiln_physics/fixture.h"

namespace {

using namespace kiln;
using test::PhysicsTest;

class RaycasterTest : public PhysicsTest {
 protected:
  static constexpr Vector2 kMiddle{640, 360};

  RaycasterTest() { Screen::SetSize(1280, 720); }

  // The camera stands at z = -10 and looks along +z, with the raycaster on the same object, where
  // the tests look it up again.
  template <class CasterType>
  Ref<Camera> Eye(bool isOrthographic) {
    const Ref<SceneObject> object = Place("Camera", {0, 0, -10});
    const Ref<Camera> camera = object->AddComponent<Camera>([&](Camera& c) { c.orthographic = isOrthographic; });
    object->AddComponent<CasterType>();
    return camera;
  }

  static std::string Names(const std::vector<PointerHit>& hits) {
    std::string names;
    for (const PointerHit& hit : hits) names += (names.empty() ? "" : " ") + hit.object->Name();
    return names;
  }
};

TEST_F(RaycasterTest, TheEventSystemFindsCollidersThroughTheCamera) {
  const Ref<Camera> camera = Eye<PhysicsRaycaster>(false);
  Place("Far", {0, 0, 5})->AddComponent<BoxCollider>();
  Place("Near", {0, 0, 0})->AddComponent<BoxCollider>();
  Place("Hidden", {0, 0, 2})->AddComponent<BoxCollider>()->Object().SetLayer(3);
  Place("Aside", {30, 0, 0})->AddComponent<BoxCollider>();

  const std::vector<PointerHit> hits = EventSystem::RaycastAll(kMiddle);
  EXPECT_EQ(Names(hits), "Near Hidden Far");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].camera, camera);
  // The near box has its front face at z = -0.5, which is 9.5 from the camera.
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f) << "from the camera";
  EXPECT_TRUE(IsNear(hits[0].worldPosition, {0, 0, -0.5f}));
  EXPECT_TRUE(IsNear(hits[0].worldNormal, -kForwardVector));

  camera->cullingMask = ~(1 << 3);
  EXPECT_EQ(Names(EventSystem::RaycastAll(kMiddle)), "Near Far") << "what the camera does not draw";
  // Clears layer 0, where "Near" and "Far" are. "Hidden" is still shut out by the camera's mask,
  // so nothing remains.
  camera->Object().GetComponent<PhysicsRaycaster>()->eventMask = ~1;
  EXPECT_EQ(Names(EventSystem::RaycastAll(kMiddle)), "");
  camera->Object().GetComponent<PhysicsRaycaster>()->eventMask = kAllLayers;
  // From z = -10 the view now ends at z = 2, short of the front of "Far" at 4.5.
  camera->farClipPlane = 12;
  EXPECT_EQ(Names(EventSystem::RaycastAll(kMiddle)), "Near") << "nor beyond its far plane";
  EXPECT_EQ(Names(EventSystem::RaycastAll({2000, 360})), "") << "nor off its screen";
}

TEST_F(RaycasterTest, InTwoDimensionsTheRendererDecidesWhatIsInFront) {
  Eye<PhysicsRaycaster2D>(true);
  auto sprite = [&](const std::string& name, float depth, int order) {
    const Ref<SceneObject> object = Place(name, {0, 0, depth});
    object->AddComponent<BoxCollider2D>();
    object->AddComponent<SpriteRenderer>()->sortingOrder = order;
  };
  sprite("Deep", 3, 5);
  sprite("Shallow", 1, 0);
  sprite("Deeper", 4, 0);
  Place("Bare", {0, 0, 2})->AddComponent<CircleCollider2D>();
  // "Deep" wins by its order of 5 although two others are nearer. The rest follow by depth, 1, 2
  // and 4, so "Bare", which has no renderer, ranks as if its order were 0.
  EXPECT_EQ(Names(EventSystem::RaycastAll(kMiddle)), "Deep Shallow Bare Deeper");
}

}  // namespace
