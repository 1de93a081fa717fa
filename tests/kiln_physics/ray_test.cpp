/*
 * Casts rays at colliders placed by each test and checks which are met, in what order and at what
 * distance. Tests that expect several hits join the object names into one string, so a missing,
 * extra or misplaced hit fails a single comparison. The usual ray starts at the origin and runs
 * along +z, where a unit box centred at z = 5 is entered at 4.5. The later tests cover shapes and
 * rays with no usable size, direction or number, and the same queries made from a script.
 */
#include "kiln_physics/fixture.h"

namespace {

using namespace kiln;
using test::PhysicsTest;

class RayTest : public PhysicsTest {
 protected:
  // The default size gives a unit cube, so its faces lie half a unit either side of the position;
  // the expected distances rest on that.
  Ref<BoxCollider> Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3(1)) {
    return Place(name, position)->AddComponent<BoxCollider>([&](BoxCollider& box) { box.SetSize(size); });
  }

  // Keeps the order of the hits, and gives an empty string for none, which is what the tests
  // compare with when a ray should meet nothing.
  static std::string Names(const std::vector<RayHit>& hits) {
    std::string names;
    for (const RayHit& hit : hits) names += (names.empty() ? "" : " ") + hit.collider->Object().Name();
    return names;
  }
};

TEST_F(RayTest, TheNearestHitAndAllHitsInOrder) {
  Box("Far", {0, 0, 10});
  Box("Near", {0, 0, 5});
  Place("Round", {0, 0, 7})->AddComponent<SphereCollider>();

  // The direction has length 2, yet the distance must come out in world units: 5 - 0.5 = 4.5, not
  // the 2.25 steps of that vector.
  const std::optional<RayHit> hit = Physics::CastRay({{0, 0, 0}, {0, 0, 2}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Object().Name(), "Near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
  EXPECT_TRUE(IsNear(hit->point, {0, 0, 4.5f}));
  EXPECT_TRUE(IsNear(hit->normal, {0, 0, -1}));
  EXPECT_EQ(hit->Object(), &hit->collider->Object());

  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Near Round Far");
  // The sphere is entered at 7 - 0.5 = 6.5, so a limit of 6.6 takes it in and 6.4 leaves it out.
  // The far box begins at 9.5, beyond both.
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector}, 6.6f)), "Near Round");
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector}, 6.4f)), "Near");
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, -kForwardVector})), "");
}

TEST_F(RayTest, LayersChooseWhatARayMeets) {
  Box("Near", {0, 0, 5})->Object().SetLayer(2);
  Box("Water", {0, 0, 6})->Object().SetLayer(4);
  Box("Far", {0, 0, 7});
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Water Far") << "layer 2 is passed by default";
  // The shift binds before the or, so the mask holds layers 2 and 0. "Water" on layer 4 drops out,
  // and "Far" stays because it was left on layer 0.
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector}, Physics::kUnlimited, 1 << 2 | 1)), "Near Far");
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector}, Physics::kUnlimited, kAllLayers)), "Near Water Far");
}

TEST_F(RayTest, AQuerySeesWhereATransformIsNow) {
  const Ref<BoxCollider> box = Box("Box", {0, 0, 5});
  const Ref<PhysicsBody> ball = Ball({3, 0, 0});
  // One step lets the simulation take in the first poses. No step follows the moves below, so the
  // query itself has to notice them.
  FixedSteps(1);
  box->GetTransform().SetPosition({0, 0, 8});
  box->GetTransform().SetLocalScale({1, 1, 3});
  ball->GetTransform().SetPosition({0, 0, 2});
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Ball Box");
  // Index 1 is the box, behind the ball. Stretched to a depth of 3 around z = 8, its front face is
  // at 8 - 1.5 = 6.5.
  EXPECT_NEAR(Physics::CastRayAll({{0, 0, 0}, kForwardVector})[1].distance, 6.5f, 1e-4f);
  EXPECT_EQ(Physics::CastRay({{0, 0, 0}, kForwardVector})->Object(), &ball->Object())
      << "a hit names its body's object";
}

TEST_F(RayTest, ARayThatStartsInsideAConvexColliderPassesThrough) {
  // The box reaches 2 units from the origin and the sphere 3, so the ray starts within both;
  // leaving them must not count as a hit either.
  Box("Around", {0, 0, 0}, Vector3(4));
  Place("Sphere", {0, 0, 0})->AddComponent<SphereCollider>([](SphereCollider& sphere) { sphere.SetRadius(3); });
  Box("Ahead", {0, 0, 9});
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Ahead");
}

TEST_F(RayTest, AFlatBoxIsHitFromBothSidesAndTurnedBoxesToo) {
  // With no depth the box is a plate at z = 5, five units from either starting point. The normal
  // must face the incoming ray, so it is +z for the ray from behind.
  Box("Flat", {0, 0, 5}, {2, 2, 0});
  EXPECT_NEAR(Physics::CastRay({{0, 0, 0}, kForwardVector})->distance, 5, 1e-5f);
  EXPECT_NEAR(Physics::CastRay({{0, 0, 10}, -kForwardVector})->distance, 5, 1e-5f);
  EXPECT_TRUE(IsNear(Physics::CastRay({{0, 0, 10}, -kForwardVector})->normal, kForwardVector));
  // The plate is 2 high and ends at y = 1, so a ray at 1.5 passes over it.
  EXPECT_FALSE(Physics::CastRay({{0, 1.5f, 0}, kForwardVector}));

  const Ref<BoxCollider> turned = Box("Turned", {10, 0, 0});
  // Turned by 45 degrees, the unit box points a corner up, half a diagonal above its centre:
  // sqrt(0.5), about 0.707. The ray from y = 5 travels about 4.293.
  turned->GetTransform().SetEulerAngles({0, 0, 45});
  const std::optional<RayHit> hit = Physics::CastRay({{10, 5, 0}, -kUpVector});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 - std::sqrt(0.5f), 1e-4f);

  // Stretched along one axis and then turned, a box becomes a parallelepiped.
  const Ref<SceneObject> parent = Place("Parent", {20, 0, 0});
  // The parent's stretch applies after the child's turn. The corner on the y axis stays at 0.707,
  // while the one on the x axis moves out to 4 * 0.707 = 2.83, so the ray from 10 units away
  // travels about 7.17.
  parent->GetTransform().SetLocalScale({4, 1, 1});
  const Ref<SceneObject> child = SceneObject::Create("Skewed", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0, 0, 0});
  child->GetTransform().SetLocalEulerAngles({0, 0, 45});
  child->AddComponent<BoxCollider>();
  EXPECT_NEAR(Physics::CastRay({{20, 5, 0}, -kUpVector})->distance, 5 - std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(Physics::CastRay({{30, 0, 0}, -kRightVector})->distance, 10 - 4 * std::sqrt(0.5f), 1e-3f);
}

TEST_F(RayTest, TriggersAreHitAndDisabledCollidersAreNot) {
  const Ref<BoxCollider> trigger = Box("Trigger", {0, 0, 3});
  trigger->isTrigger = true;
  const Ref<BoxCollider> off = Box("Off", {0, 0, 4});
  off->SetEnabled(false);
  Box("Box", {0, 0, 5});
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Trigger Box");
  // A disabled collider has bounds of zero size, while a trigger keeps those of its shape.
  EXPECT_EQ(off->WorldBounds().size, Vector3(0));
  EXPECT_TRUE(IsNear(trigger->WorldBounds().center, {0, 0, 3}));
}

TEST_F(RayTest, RaysWithoutDirectionOrNumbersMeetNothing) {
  Box("Box", {0, 0, 5});
  // NaN makes every ordered comparison false, so it can slip past a range check; it is tried in
  // the origin, the direction and the distance limit.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Physics::CastRay({{0, 0, 0}, {0, 0, 0}}));
  EXPECT_FALSE(Physics::CastRay({{nan, 0, 0}, kForwardVector}));
  EXPECT_FALSE(Physics::CastRay({{0, 0, 0}, {0, 0, nan}}));
  EXPECT_FALSE(Physics::CastRay({{0, 0, 0}, kForwardVector}, nan));
}

TEST_F(RayTest, ADegenerateShapeIsLoggedOnceAndTouchesNothing) {
  // Two sizes of zero leave only a line, which counts as degenerate, unlike the plate above with a
  // single zero.
  const Ref<BoxCollider> line = Box("Line", {0, 0, 5}, {0, 0, 1});
  const Ref<SphereCollider> dot = Place("Dot", {0, 0, 8})->AddComponent<SphereCollider>();
  dot->GetTransform().SetLocalScale(Vector3(0));
  Place("Huge", {0, 0, 20})->AddComponent<SphereCollider>()->SetRadius(1e9f);
  Box("Unknown", {0, 0, 30}, {NAN, 1, 1});
  const Ref<PhysicsBody> ball = Ball({0, 3, 5});
  // Sixty steps would repeat an error that was logged in each one. The matcher below accepts
  // exactly one for each shape, in the order they were created.
  FixedSteps(60);
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("\"Line\" touches nothing"),
                                                 testing::HasSubstr("\"Dot\" touches nothing"),
                                                 testing::HasSubstr("\"Huge\" touches nothing"),
                                                 testing::HasSubstr("\"Unknown\" touches nothing")));
  EXPECT_LT(ball->GetTransform().Position().y, 0) << "it fell through";
  // A usable size brings the same collider back, without a new component.
  line->SetSize({1, 1, 1});
  EXPECT_EQ(Names(Physics::CastRayAll({{0, 0, 0}, kForwardVector})), "Line");
}

TEST_F(RayTest, ScriptsCastRays) {
  Box("Box", {0, 0, 5});
  // The last two results are the number of hits within 1 unit, none because the box begins at 4.5,
  // and a single cast that misses, which a script sees as nil.
  EXPECT_EQ(Eval("local hit = Physics.CastRay(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))) "
                 "return hit.distance, hit.collider.sceneObject.name, hit.sceneObject.name, "
                 "#Physics.CastRayAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 1), "
                 "Physics.CastRay(Ray(Vector3(0, 0, 0), Vector3(0, 0, -1)))"),
            "4.5,Box,Box,0,nil");
}

}  // namespace
