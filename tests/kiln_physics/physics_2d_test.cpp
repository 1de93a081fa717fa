/*
 * Checks the 2D physics, which works in the x-y plane and uses z as a depth for ordering and
 * filtering. Bodies are stepped and compared with closed formulas or resting heights, and queries
 * are compared through Names, which turns a result into text so that one comparison covers both
 * what was found and its order. Queries follow a changed transform or shape at once, while bodies
 * move and report velocities only through steps. The last tests cover shapes without area, a body
 * whose speed overflows, and the same queries from Lua.
 */
#include "kiln_physics/fixture.h"

namespace {

using namespace kiln;
using test::PhysicsTest;

class Physics2DTest : public PhysicsTest {
 protected:
  // A collider without a body stays fixed; tests that want it to move add a PhysicsBody2D to its
  // object.
  Ref<BoxCollider2D> Box(const std::string& name, const Vector3& position, const Vector2& size = Vector2(1)) {
    return Place(name, position)->AddComponent<BoxCollider2D>([&](BoxCollider2D& box) { box.SetSize(size); });
  }

  static std::string Names(const Physics2D::Colliders& colliders) {
    std::string names;
    // Keeps the order of the query and parts the names with a space, so a name must not contain
    // one.
    for (const auto& collider : colliders) names += (names.empty() ? "" : " ") + collider->Object().Name();
    return names;
  }
};

TEST_F(Physics2DTest, ABodyFallsAndIsPushedAsTheFormulasSay) {
  const Ref<PhysicsBody2D> falling = Box("Falling", {0, 10, 0})->Object().AddComponent<PhysicsBody2D>();
  const Ref<PhysicsBody2D> pushed = Box("Pushed", {5, 0, 3})->Object().AddComponent<PhysicsBody2D>();
  pushed->useGravity = false;
  pushed->SetMass(2);
  pushed->SetDrag(5);
  pushed->AddForce({4, 0}, ForceMode::kImpulse);
  constexpr int kSteps = 50;
  FixedSteps(kSteps);

  // Each step adds gravity to the velocity first and then moves by the new velocity, so the drop
  // is g h² (1 + 2 + ... + n). With n = 50 and h = 0.02 that is about 5.003, not the 4.905 of a
  // continuous fall.
  EXPECT_NEAR(falling->GetTransform().Position().y, 10 - kGravity * kStep * kStep * kSteps * (kSteps + 1) / 2, 1e-3f);
  EXPECT_NEAR(falling->Velocity().y, -kGravity * kStep * kSteps, 1e-3f);
  // The impulse of 4 on a mass of 2 gives a speed of 2. A drag of 5 over a step of 0.02 then
  // divides it by 1.1 in each step, leaving about 0.017.
  EXPECT_NEAR(pushed->Velocity().x, 2 / std::pow(1.1f, static_cast<float>(kSteps)), 1e-4f);
  EXPECT_EQ(pushed->GetTransform().Position().z, 3) << "its depth stays";

  // The force comes first, then the point. The body has drifted to about x = 5.4 by now, so x = 6
  // lies right of its centre.
  pushed->AddForceAtPoint({0, 1}, {6, 0}, ForceMode::kImpulse);
  FixedSteps(1);
  EXPECT_GT(pushed->AngularVelocity(), 10) << "pushed up on its right, it turns counter-clockwise";
  // The body is turning at this moment, so freezing has to stop the spin it already has.
  pushed->SetFreezesRotation(true);
  const float angle = pushed->GetTransform().EulerAngles().z;
  FixedSteps(5);
  EXPECT_FLOAT_EQ(pushed->GetTransform().EulerAngles().z, angle);
}

TEST_F(Physics2DTest, MaterialsGripAndBounce) {
  const auto bouncy = std::make_shared<PhysicsMaterial>();
  bouncy->bounciness = 0.8f;
  // The larger value wins, so the ground's material can't dampen the bounce. The slippery one
  // below takes the smaller value for the same reason.
  bouncy->bounceCombine = CombineRule::kMaximum;
  const auto slippery = std::make_shared<PhysicsMaterial>();
  slippery->dynamicFriction = slippery->staticFriction = 0;
  slippery->frictionCombine = CombineRule::kMinimum;
  Box("Ground", {0, -0.5f, 0}, {40, 1});

  const Ref<BoxCollider2D> ball = Box("Ball", {0, 3, 0});
  ball->material = bouncy;
  const Ref<PhysicsBody2D> bouncing = ball->Object().AddComponent<PhysicsBody2D>();
  float highest = 0;
  for (int step = 0; step < 100; ++step) {
    FixedSteps(1);
    // Counts just the way up, or the starting height of 3 would be the highest.
    if (bouncing->Velocity().y > 0) highest = std::max(highest, ball->GetTransform().Position().y);
  }
  // The centre falls 2.5, from 3 to 0.5. A bounce keeps 0.8 of the speed and so 0.64 of the
  // height: 1.6, for a top near 2.1.
  EXPECT_NEAR(highest, 0.5f + 2.5f * 0.64f, 0.25f);

  const Ref<BoxCollider2D> puck = Box("Puck", {10, 0.5f, 0});
  puck->material = slippery;
  const Ref<PhysicsBody2D> sliding = puck->Object().AddComponent<PhysicsBody2D>();
  sliding->SetVelocity({3, 0});
  Advance(1);
  EXPECT_NEAR(sliding->Velocity().x, 3, 0.01f) << "nothing grips it";
}

TEST_F(Physics2DTest, FrictionHoldsWhatRestsAndSlowsWhatSlides) {
  const auto material = std::make_shared<PhysicsMaterial>();
  material->staticFriction = 1;
  material->dynamicFriction = 0.5f;
  Box("Ground", {0, -0.5f, 0}, {40, 1})->material = material;
  const Ref<BoxCollider2D> block = Box("Sliding", {-5, 0.5f, 0});
  block->material = material;
  const Ref<PhysicsBody2D> sliding = block->Object().AddComponent<PhysicsBody2D>();
  sliding->SetVelocity({4, 0});

  // A slope of 30 degrees, steeper than the dynamic friction holds and less steep than the static one does.
  constexpr float kSlope = 30;
  // The tangent of 30 degrees is about 0.577, between the two frictions of 0.5 and 1.
  const Quaternion tilt = glm::angleAxis(glm::radians(kSlope), kForwardVector);
  const Ref<BoxCollider2D> slope = Box("Slope", {20, 0, 0}, {10, 1});
  slope->material = material;
  slope->GetTransform().SetRotation(tilt);
  // Half the slope's thickness and half the box make 1 along the tilted up direction, so the box
  // starts flush on the surface.
  const Vector3 start = Vector3(20, 0, 0) + tilt * kUpVector;
  const Ref<BoxCollider2D> resting = Box("Resting", start);
  resting->material = material;
  resting->GetTransform().SetRotation(tilt);
  resting->Object().AddComponent<PhysicsBody2D>();
  const Ref<BoxCollider2D> standing = Box("Pushed", {10, 0.5f, 0});
  standing->material = material;
  const Ref<PhysicsBody2D> pushed = standing->Object().AddComponent<PhysicsBody2D>();

  FixedSteps(10);
  // Ten steps are 0.2 seconds, in which friction takes off 0.98 and leaves about 3.02.
  EXPECT_NEAR(sliding->Velocity().x, 4 - 0.5f * kGravity * 10 * kStep, 0.15f) << "it slows by the dynamic friction";
  // For a mass of 1 the dynamic friction bears 0.5 g and the static 1 g, so at 0.8 g the box would
  // slip if the dynamic one were used for a box at rest.
  pushed->AddForce({0.8f * kGravity, 0});  // for one step, less than static friction can bear
  Advance(1);
  EXPECT_NEAR(pushed->GetTransform().Position().x, 10, 1e-4f) << "what stands grips";
  // The tilt raises the +x side, so the minus sign makes sliding down positive.
  const float downhill = -glm::dot(resting->GetTransform().Position() - start, tilt * kRightVector);
  EXPECT_NEAR(downhill, 0, 0.01f) << "the static friction holds it on the slope";
}

TEST_F(Physics2DTest, AKinematicBodyArrivesWhereItIsPut) {
  const Ref<PhysicsBody2D> body = Box("Moved", {0, 0, 0})->Object().AddComponent<PhysicsBody2D>();
  body->isKinematic = true;
  FixedSteps(3);
  EXPECT_EQ(body->GetTransform().Position(), Vector3(0, 0, 0));
  body->GetTransform().SetPosition({0.3f, 0.4f, 0});
  FixedSteps(1);
  EXPECT_TRUE(IsNear(body->GetTransform().Position(), {0.3f, 0.4f, 0}));
  // The velocity is the distance moved over one step: 0.3 / 0.02 and 0.4 / 0.02.
  EXPECT_TRUE(IsNear(Vector3(body->Velocity(), 0), {15, 20, 0}));
  body->GetTransform().SetPosition({100, 2, 0});
  FixedSteps(1);
  body->GetTransform().SetPosition({101, 2, 0});
  // No step has run since the move to 101. At 100 the box would end at 100.5 and miss this point.
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({100.9f, 2})), "Moved") << "a query sees it where it is now";
  FixedSteps(1);
  EXPECT_TRUE(IsNear(body->GetTransform().Position(), {101, 2, 0})) << "after a jump of 100";
  // One unit in one step; the jump of 100 in the step before must leave no trace.
  EXPECT_TRUE(IsNear(Vector3(body->Velocity(), 0), {50, 0, 0}));
}

TEST_F(Physics2DTest, OverlapsFilterByLayerAndDepthTheLeastDeepFirst) {
  Box("Deep", {0, 0, 5});
  Box("Shallow", {0, 0, -2});
  Box("Middle", {0.4f, 0, 1})->Object().SetLayer(3);
  Box("Aside", {3, 0, 0});
  // Layer 2 is left out unless a query names its layers, so this box shows up only under
  // kAllLayers.
  Box("Ignored", {0, 0, 0})->Object().SetLayer(2);
  Place("Trigger", {0, 0.3f, 0})->AddComponent<CircleCollider2D>()->isTrigger = true;

  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 0})), "Shallow Trigger Middle Deep");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 0}, 1 << 3)), "Middle");
  // Both depth limits count as inside, as Middle sits right at 1. Ignored and Trigger share depth
  // 0 and come in the order they were made.
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 0}, kAllLayers, -1, 1)), "Ignored Trigger Middle");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({2, 0})), "");
  EXPECT_EQ(Names(Physics2D::CollidersInCircle({2, 0}, 0.6f)), "Aside");
  // Aside begins at x = 2.5 and Middle ends at 0.9. From x = 2 a radius of 0.6 reaches just the
  // first, 1.2 both, and 1.6 also the boxes ending at 0.5.
  EXPECT_EQ(Names(Physics2D::CollidersInCircle({2, 0}, 1.2f)), "Aside Middle");
  EXPECT_EQ(Names(Physics2D::CollidersInCircle({2, 0}, 1.6f)), "Shallow Aside Trigger Middle Deep");
  EXPECT_EQ(Names(Physics2D::CollidersInArea({0.8f, 1}, {2.6f, -1})), "Aside Middle");
  EXPECT_EQ(Names(Physics2D::CollidersInArea({2.6f, -1}, {0.8f, 1})), "Aside Middle") << "either two corners";
  EXPECT_EQ(Names(Physics2D::CollidersInArea({-INFINITY, -1}, {1, 1})), "") << "an endless area holds nothing";
  EXPECT_EQ(Names(Physics2D::CollidersInCircle({0, 0}, NAN)), "");
}

TEST_F(Physics2DTest, ShapesFollowTheirTransformsAtOnce) {
  const Ref<BoxCollider2D> box = Box("Box", {0, 0, 0}, {2, 0.5f});
  FixedSteps(1);
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0.8f, 0})), "Box");
  // The long side now stands upright and reaches y = 1, with no step run in between.
  box->GetTransform().SetEulerAngles({0, 0, 90});
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0.8f, 0})), "");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 0.8f})), "Box");
  // The scale acts along the box's own x axis, which points up after the turn, so the half length
  // of 1 grows to 3 in world y.
  box->GetTransform().SetLocalScale({3, 1, 1});
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 2.8f})), "Box");
  box->GetTransform().SetPosition({10, 0, 0});
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0, 0.8f})), "");

  const Ref<CircleCollider2D> circle = Place("Circle", {0, 0, 0})->AddComponent<CircleCollider2D>();
  circle->GetTransform().SetLocalScale({1, 4, 1});
  // The x scale is still 1, so the circle gets this far along x only if the y scale of 4 sets its
  // radius.
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({1.9f, 0})), "Circle") << "a circle grows with the larger scale";
  circle->SetOffset({5, 0});
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({1.9f, 0})), "");
}

TEST_F(Physics2DTest, APolygonMayBeConcaveInEitherWinding) {
  // Three unit squares in an L with the notch at the upper right. {1, 0} and {0, 1} lie in the
  // middle of straight sides, so an outline may have points that turn no corner.
  const std::vector<Vector2> ell{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}};
  const Ref<PolygonCollider2D> polygon = Place("Ell", {0, 0, 0})->AddComponent<PolygonCollider2D>();
  polygon->SetPoints(ell);
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({1.5f, 0.5f})), "Ell");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0.5f, 1.5f})), "Ell");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({1.5f, 1.5f})), "") << "the notch is outside";
  // The same outline backwards, which is the other winding.
  polygon->SetPoints({ell.rbegin(), ell.rend()});
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({1.5f, 1.5f})), "");
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0.5f, 0.5f})), "Ell");

  // Its body's centre is that of its area, where it is now.
  const Ref<PhysicsBody2D> body = polygon->Object().AddComponent<PhysicsBody2D>();
  body->isKinematic = true;
  FixedSteps(1);
  body->GetTransform().SetPosition({0, 0, 2});
  body->isKinematic = false;
  body->useGravity = false;
  FixedSteps(1);
  body->GetTransform().SetPosition({1, 0, 2});
  // The squares have their centres at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5), whose mean is 5/6 on
  // both axes. The 1 is the move just made, seen before any step.
  EXPECT_TRUE(IsNear(body->CenterOfMass(), {1 + 5.0f / 6, 5.0f / 6, 2}));
  // Kinematic again, so that the ball landing on it can't push it away.
  body->isKinematic = true;
  body->GetTransform().SetPosition({0, 0, 0});

  // A ball dropped into the notch comes to rest on its floor.
  const Ref<SceneObject> ball = Place("Ball", {1.5f, 4, 0});
  ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  ball->AddComponent<PhysicsBody2D>();
  Advance(3);
  // The notch's floor is at y = 1, and the ball's radius adds 0.25.
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.25f, 0.02f);
}

TEST_F(Physics2DTest, ARayPiercesCollidersAtTheirDepths) {
  Box("Back", {0, 0, 3});
  Box("Front", {0, 0, 1});
  Box("Beside", {5, 0, 2});
  const std::vector<Physics2D::Hit> hits = Physics2D::CollidersAlongRay({{0, 0, -10}, kForwardVector}, 100);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->Object().Name(), "Front");
  // A collider is met where the ray crosses its depth: from z = -10 to 1 is 11, and to 3 is 13. A
  // length of 12 therefore reaches the first alone.
  EXPECT_NEAR(hits[0].distance, 11, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 13, 1e-4f);
  EXPECT_EQ(Physics2D::CollidersAlongRay({{0, 0, -10}, kForwardVector}, 12).size(), 1u);
  // This ray runs parallel to the plane and so crosses no collider's depth.
  EXPECT_TRUE(Physics2D::CollidersAlongRay({{0, 0, -10}, kRightVector}, 100).empty());
}

TEST_F(Physics2DTest, ShapesWithoutAreaAreLoggedAndTouchNothing) {
  Place("Line", {0, 0, 0})->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 1}, {2, 2}});
  // The first and third sides cross at (0.5, 0.5).
  Place("Crossed", {0, 0, 0})->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  Box("Flat", {0, 0, 0}, {1, 0});
  // A polygon that was never given points is not an error, and no message names it.
  Place("Empty", {0, 0, 0})->AddComponent<PolygonCollider2D>();
  EXPECT_EQ(Names(Physics2D::CollidersAtPoint({0.5f, 0.1f}, kAllLayers)), "");
  FixedSteps(2);
  // A query and two steps have used the shapes by now, yet each is reported once.
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("\"Line\" touches nothing"),
                                                 testing::HasSubstr("\"Crossed\" touches nothing"),
                                                 testing::HasSubstr("\"Flat\" touches nothing")));
}

TEST_F(Physics2DTest, ABodyFlungOutOfTheWorldSaysSoOnceAndStaysWhereItWas) {
  const Ref<PhysicsBody2D> body = Box("Flung", {1, 2, 0})->Object().AddComponent<PhysicsBody2D>();
  body->useGravity = false;
  // One such impulse still fits a float, but two make 6e38, above the limit of about 3.4e38, so
  // the speed becomes infinite.
  body->AddForce({3e38f, 0}, ForceMode::kImpulse);
  body->AddForce({3e38f, 0}, ForceMode::kImpulse);
  FixedSteps(5);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("\"Flung\" went out of the world")));
  EXPECT_EQ(body->GetTransform().Position(), Vector3(1, 2, 0));
  // The speed must be cleared as well, or the next step would fling the body out again and give a
  // second error.
  EXPECT_EQ(body->Velocity(), Vector2(0));
  body->AddForce({1, 0}, ForceMode::kVelocityChange);
  FixedSteps(1);
  EXPECT_NEAR(body->GetTransform().Position().x, 1 + kStep, 1e-5f) << "it moves on as a new one would";
}

TEST_F(Physics2DTest, ScriptsQueryTheWorld) {
  Box("Box", {0, 0, 0});
  // Lua counts results from 1. The long gravity value is the float nearest to -9.81 written out as
  // a double, and the ray from z = -5 meets the box at z = 0 after 5.
  EXPECT_EQ(Eval("local found = Physics2D.CollidersAtPoint(Vector2(0.2, 0.2)) "
                 "return #found, found[1].sceneObject.name, Physics2D.gravity.y, "
                 "#Physics2D.CollidersInArea(Vector2(2, 2), Vector2(3, 3)), "
                 "Physics2D.CollidersAlongRay(Ray(Vector3(0, 0, -5), Vector3(0, 0, 1)), 10)[1].distance"),
            "1,Box,-9.8100004196167,0,5.0");
}

}  // namespace
