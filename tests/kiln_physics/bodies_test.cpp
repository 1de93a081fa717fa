/*
 * Steps a physics world and compares speeds and positions with values computed by hand. The
 * fixture places bodies and colliders; time then moves by FixedSteps, which counts physics steps,
 * or by Advance, which takes seconds. The figures rest on a step of 0.02 s, a gravity of 9.81 and
 * balls of radius 0.5, with mass 1 unless a test sets another. The last tests reach the same parts
 * from scripts and templates.
 */
#include "kiln_physics/fixture.h"

namespace kiln::physics {
class World2D;
class World3D;
}  // namespace kiln::physics

namespace {

using namespace kiln;
using test::PhysicsTest;
using testing::FloatNear;

using BodiesTest = PhysicsTest;

TEST_F(BodiesTest, AFallFollowsGravityStepByStep) {
  const Ref<PhysicsBody> ball = Ball({0, 10, 0});
  constexpr int kSteps = 50;
  // With 50 steps of 0.02 s the stepped fall is 9.81 * 0.0004 * 50 * 51 / 2 = 5.003, while the
  // continuous formula gives 4.905. The gap of 0.098 is why the second check has a wider
  // tolerance, about 0.196.
  FixedSteps(kSteps);

  // Each step adds g * step to the speed, then moves by the new speed: y = y0 - g step^2 n (n + 1) / 2.
  const float fallen = kGravity * kStep * kStep * kSteps * (kSteps + 1) / 2;
  EXPECT_NEAR(ball->GetTransform().Position().y, 10 - fallen, 1e-3f);
  EXPECT_NEAR(ball->Velocity().y, -kGravity * kStep * kSteps, 1e-3f);
  // And within half a step's worth of the falling body's formula.
  const float seconds = kStep * kSteps;
  EXPECT_NEAR(ball->GetTransform().Position().y, 10 - kGravity * seconds * seconds / 2, kGravity * kStep * seconds);
  EXPECT_NEAR(ball->GetTransform().Position().x, 0, 1e-6f);
}

TEST_F(BodiesTest, TheFourForceModesChangeTheSpeedAsTheyShould) {
  constexpr float kMass = 2;
  const Vector3 push(4, 0, 0);
  // For a push of 4 on a mass of 2, a force gives 4 * 0.02 / 2 = 0.04, an acceleration 0.08, an
  // impulse 2 and a velocity change 4. The first two are scaled by the step; mass counts in the
  // first and third.
  const struct {
    ForceMode mode;
    float speed;
  } cases[] = {
      {ForceMode::kForce, 4 * kStep / kMass},
      {ForceMode::kAcceleration, 4 * kStep},
      {ForceMode::kImpulse, 4 / kMass},
      {ForceMode::kVelocityChange, 4},
  };
  for (const auto& [mode, speed] : cases) {
    const Ref<PhysicsBody> body = Ball({0, 0, 0});
    body->useGravity = false;
    body->SetMass(kMass);
    body->AddForce(push, mode);
    FixedSteps(1);
    EXPECT_NEAR(body->Velocity().x, speed, 1e-5f) << static_cast<int>(mode);
    FixedSteps(1);
    EXPECT_NEAR(body->Velocity().x, speed, 1e-5f) << "a push lasts for one step only";
    // The next ball starts at the same place, so this one has to be gone first.
    body->Object().DestroyNow();
  }
}

TEST_F(BodiesTest, DragDividesTheSpeedEachStep) {
  const Ref<PhysicsBody> body = Ball({0, 0, 0});
  body->useGravity = false;
  body->SetDrag(5);
  body->SetAngularDrag(10);
  body->SetVelocity({10, 0, 0});
  body->SetAngularVelocity({0, 90, 0});
  FixedSteps(2);
  // One step divides by 1 + drag * step: 1 + 5 * 0.02 = 1.1 for the motion and 1 + 10 * 0.02 = 1.2
  // for the turning. Two steps leave 10 / 1.21 = 8.26 and 90 / 1.44 = 62.5.
  EXPECT_NEAR(body->Velocity().x, 10 / (1.1f * 1.1f), 1e-4f);
  EXPECT_NEAR(body->AngularVelocity().y, 90 / (1.2f * 1.2f), 1e-2f);
}

TEST_F(BodiesTest, AForceAtAPointTurnsTheBodyUnlessItIsInLineWithTheCentre) {
  const Ref<PhysicsBody> straight = Ball({0, 0, 0});
  const Ref<PhysicsBody> turned = Ball({5, 0, 0});
  for (const auto& body : {straight, turned}) body->useGravity = false;
  // This push runs along x through the centre and has no lever arm. The other lands 1 above its
  // ball's centre, a torque of (0, 1, 0) x (1, 0, 0) = (0, 0, -1), yet it gives the same speed of
  // 1.
  straight->AddForceAtPoint({1, 0, 0}, {-1, 0, 0}, ForceMode::kImpulse);
  turned->AddForceAtPoint({1, 0, 0}, {5, 1, 0}, ForceMode::kImpulse);
  FixedSteps(1);

  EXPECT_NEAR(glm::length(straight->AngularVelocity()), 0, 1e-4f);
  EXPECT_NEAR(straight->Velocity().x, 1, 1e-5f);
  EXPECT_NEAR(turned->Velocity().x, 1, 1e-5f);
  // Pushed above its centre towards +x, it turns clockwise about z as seen from the front.
  EXPECT_LT(turned->AngularVelocity().z, -1);
}

TEST_F(BodiesTest, AKinematicBodyGoesWhereItIsPutAndPushesOthersAside) {
  const Ref<PhysicsBody> pusher = Ball({0, 0, 0}, "Pusher");
  pusher->isKinematic = true;
  pusher->AddForce({100, 0, 0}, ForceMode::kVelocityChange);
  const Ref<PhysicsBody> ball = Ball({1.2f, 0, 0});
  ball->useGravity = false;
  FixedSteps(5);
  EXPECT_EQ(pusher->GetTransform().Position(), Vector3(0, 0, 0)) << "neither gravity nor a push moves it";

  // 0.05 a step is 2.5 units a second. The surfaces start 1.2 - 1 = 0.2 apart, so they meet at
  // about the fourth step. With the pusher at 1 the two would just touch at 2, and 1.7 leaves room
  // for overlap.
  for (int step = 1; step <= 20; ++step) {
    pusher->GetTransform().SetPosition({step * 0.05f, 0, 0});
    FixedSteps(1);
  }
  EXPECT_EQ(pusher->GetTransform().Position(), Vector3(1, 0, 0));
  EXPECT_GT(ball->GetTransform().Position().x, 1.7f);
  EXPECT_GT(ball->Velocity().x, 1);
}

TEST_F(BodiesTest, FrozenAxesStayPut) {
  const Ref<PhysicsBody> body = Ball({0, 5, 0});
  body->SetConstraints(BodyConstraints::kFreezePositionY | BodyConstraints::kFreezeRotation);
  body->AddForce({1, 0, 0}, ForceMode::kVelocityChange);
  // Applied 1 along x from the centre, this push would turn the body about y if rotation were
  // free.
  body->AddForceAtPoint({0, 0, 1}, {1, 5, 0}, ForceMode::kImpulse);
  FixedSteps(10);
  EXPECT_NEAR(body->GetTransform().Position().y, 5, 1e-5f);
  EXPECT_NEAR(body->GetTransform().Position().x, 10 * kStep, 1e-4f);
  EXPECT_NEAR(Angle(body->GetTransform().Rotation(), Quaternion()), 0, 1e-3f);
}

TEST_F(BodiesTest, ABallComesToRestOnTheGround) {
  Ground();
  const Ref<PhysicsBody> ball = Ball({0, 3, 0});
  Advance(4);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(ball->Velocity()), 0, 0.05f);
}

TEST_F(BodiesTest, AFlatBoxStopsABall) {
  // A size of 0 in y leaves a box without thickness, so its surface is at the height of its
  // centre.
  Place("Floor", {0, 0, 0})->AddComponent<BoxCollider>()->SetSize({10, 0, 10});
  const Ref<PhysicsBody> ball = Ball({0, 2, 0});
  Advance(3);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(BodiesTest, BouncinessCombinesByTheStrongerRule) {
  const auto bouncy = std::make_shared<PhysicsMaterial>();
  bouncy->bounciness = 0.8f;
  bouncy->bounceCombine = CombineRule::kMaximum;
  const auto dull = std::make_shared<PhysicsMaterial>();
  dull->bounciness = 0.8f;
  dull->bounceCombine = CombineRule::kMinimum;
  // The default material has bounciness 0, so the maximum is 0.8 and the minimum 0. When the rules
  // differ, kMaximum wins over kMinimum.
  EXPECT_FLOAT_EQ(bouncy->BouncinessWith(PhysicsMaterial()), 0.8f);
  EXPECT_FLOAT_EQ(dull->BouncinessWith(PhysicsMaterial()), 0);
  EXPECT_FLOAT_EQ(bouncy->BouncinessWith(*dull), 0.8f) << "the maximum comes after the minimum";

  Ground()->material = std::make_shared<PhysicsMaterial>();
  const Ref<PhysicsBody> high = Ball({0, 3, 0}, "High");
  high->Object().GetComponent<SphereCollider>()->material = bouncy;
  const Ref<PhysicsBody> low = Ball({5, 3, 0}, "Low");
  low->Object().GetComponent<SphereCollider>()->material = dull;
  float highest = 0, lowest = 0;
  for (int step = 0; step < 100; ++step) {
    FixedSteps(1);
    // Heights count only while a ball is rising, or the starting height of 3 would win. The dull
    // ball must also exceed 0.5, so that small corrections at the contact are not taken for a
    // bounce.
    if (high->Velocity().y > 0) highest = std::max(highest, high->GetTransform().Position().y);
    if (low->Velocity().y > 0.5f) lowest = std::max(lowest, low->GetTransform().Position().y);
  }
  // Falling 2.5 and keeping 0.8 of its speed, it rises 0.64 of the way back.
  EXPECT_NEAR(highest, 0.5f + 2.5f * 0.64f, 0.25f);
  EXPECT_EQ(lowest, 0);
}

TEST_F(BodiesTest, FrictionHoldsWhatRestsAndSlowsWhatSlides) {
  const auto material = std::make_shared<PhysicsMaterial>();
  material->staticFriction = 1;
  material->dynamicFriction = 0.5f;
  Ground()->material = material;
  auto block = [&](const std::string& name, float x) {
    const Ref<SceneObject> object = Place(name, {x, 0.5f, 0});
    object->AddComponent<BoxCollider>()->material = material;
    return object->AddComponent<PhysicsBody>();
  };
  const Ref<PhysicsBody> sliding = block("Sliding", -5);
  sliding->SetVelocity({4, 0, 0});
  const Ref<PhysicsBody> resting = block("Resting", 5);
  resting->AddForce({0.8f * kGravity, 0, 0});  // pushed for one step, less than static friction can bear

  // A slope of 30 degrees, steeper than the dynamic friction holds and less steep than the static one does.
  const Quaternion tilt = glm::angleAxis(glm::radians(30.0f), kForwardVector);
  // The tangent of 30 degrees is 0.577, between the dynamic 0.5 and the static 1. The slope stands
  // at z = 10, away from the blocks on the ground.
  const Ref<SceneObject> slope = Place("Slope", {0, 0, 10});
  slope->GetTransform().SetRotation(tilt);
  slope->AddComponent<BoxCollider>([&](BoxCollider& box) {
    box.SetSize({10, 1, 10});
    box.material = material;
  });
  // Half the slope's thickness plus half the block's height is 1, measured along the tilted up
  // axis, so the block starts flush with the surface.
  const Vector3 start = Vector3(0, 0, 10) + tilt * kUpVector;
  const Ref<PhysicsBody> held = block("Held", 0);
  held->GetTransform().SetPosition(start);
  held->GetTransform().SetRotation(tilt);

  FixedSteps(10);
  // Sliding, it slows by the dynamic friction times g.
  EXPECT_NEAR(sliding->Velocity().x, 4 - 0.5f * kGravity * 10 * kStep, 0.15f);
  Advance(2);
  EXPECT_NEAR(sliding->Velocity().x, 0, 0.01f);
  // Slowing by 0.5 * 9.81 = 4.905, the block stops after 4 / 4.905 = 0.82 s, well inside the 2.2
  // s, having gone 16 / 9.81 = 1.63 units, to about -3.37.
  EXPECT_NEAR(sliding->GetTransform().Position().x, -5 + 16 / (2 * 0.5f * kGravity), 0.2f);
  EXPECT_NEAR(resting->GetTransform().Position().x, 5, 0.01f);
  EXPECT_NEAR(glm::dot(held->GetTransform().Position() - start, tilt * kRightVector), 0, 0.01f)
      << "the static friction holds it on the slope";
}

TEST_F(BodiesTest, ASpringComesToRestWhereItsForceBearsTheWeight) {
  constexpr float kSpring = 50;
  constexpr float kMass = 2;
  for (const float damper : {2.0f, 0.0f}) {
    const Ref<PhysicsBody> body = Ball({0, 5, 0});
    body->SetMass(kMass);
    // Without a damper the spring takes no energy out, so drag has to stop the swinging; with one,
    // drag is left off. The place of rest must not depend on which is used.
    body->SetDrag(damper == 0 ? 1 : 0);
    body->Object().AddComponent<SpringJoint>([&](SpringJoint& joint) {
      joint.spring = kSpring;
      joint.damper = damper;
      joint.anchor = {0, 1, 0};
    });
    Advance(20);
    // The stretch that bears the weight is 2 * 9.81 / 50 = 0.392, so the body settles at about
    // 4.608.
    EXPECT_NEAR(body->GetTransform().Position().y, 5 - kMass * kGravity / kSpring, 2e-3f);
    body->Object().DestroyNow();
  }
}

TEST_F(BodiesTest, ASpringHoldsTwoBodiesAtTheirFirstDistanceHoweverStiff) {
  const Ref<PhysicsBody> a = Ball({0, 0, 0}, "A");
  const Ref<PhysicsBody> b = Ball({3, 0, 0}, "B");
  for (const auto& body : {a, b}) body->useGravity = false;
  a->Object().AddComponent<SpringJoint>([&](SpringJoint& joint) {
    joint.connectedBody = b;
    // Too stiff for a plain spring force per step: for a mass of 1, spring * step^2 / mass is 1e7
    // * 0.0004 = 4000, while such a scheme diverges above 4.
    joint.spring = 1e7f;
  });
  b->SetVelocity({5, 0, 0});
  FixedSteps(200);
  const float distance = glm::distance(a->GetTransform().Position(), b->GetTransform().Position());
  EXPECT_NEAR(distance, 3, 0.01f);
  // The momentum of 5 spreads over two equal masses: 5 / 2 = 2.5.
  EXPECT_NEAR(a->Velocity().x, 2.5f, 0.05f) << "the two share the push";
}

TEST_F(BodiesTest, BadNumbersAreRefusedAndLogged) {
  const Ref<PhysicsBody> body = Ball({0, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(body->AddForce({nan, 0, 0}), Error);
  EXPECT_THROW(body->AddForceAtPoint({1, 0, 0}, {0, INFINITY, 0}), Error);
  EXPECT_THROW(body->SetVelocity({0, nan, 0}), Error);
  EXPECT_THROW(body->SetMass(nan), Error);
  // NAN is refused by throwing, but a mass of 0 is logged and a positive mass stays in force.
  body->SetMass(0);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("cannot have a mass of 0")));
  EXPECT_GT(body->Mass(), 0);
  FixedSteps(5);
  EXPECT_TRUE(IsFinite(body->GetTransform().Position()));
  EXPECT_THAT(ErrorOf("SceneObject.Find('Ball'):GetComponent(PhysicsBody):AddForce(Vector3(0/0, 0, 0))"),
              testing::HasSubstr("force"));

  // spring is a plain field with no setter to refuse the value, so the joint's settings have to be
  // checked later. Five steps must log the fault once, not five times.
  body->Object().AddComponent<SpringJoint>()->spring = nan;
  body->Object().GetComponent<SphereCollider>()->SetRadius(nan);
  FixedSteps(5);
  EXPECT_THAT(TakeErrors(), testing::UnorderedElementsAre(testing::HasSubstr("radius cannot be nan"),
                                                          testing::HasSubstr("not all its settings are numbers")));
  EXPECT_TRUE(IsFinite(body->GetTransform().Position()));
}

TEST_F(BodiesTest, ScriptsDriveABody) {
  Eval(R"(
    ball = SceneObject("Ball")
    ball:AddComponent(SphereCollider)
    body = ball:AddComponent(PhysicsBody)
    body.useGravity = false
    body.mass = 4
    body:AddForce(Vector3(8, 0, 0), ForceMode.Impulse)
  )");
  FixedSteps(1);
  // An impulse of 8 on a mass of 4 gives 2. Gravity prints as -9.8100004196167 because Lua shows
  // the float widened to a double.
  EXPECT_EQ(Eval("return body.velocity.x, Physics.gravity.y, body.centerOfMass == ball.transform.position"),
            "2.0,-9.8100004196167,true");
}

TEST_F(BodiesTest, ATemplateDescribesBodiesCollidersAndJoints) {
  const Ref<SceneObject> ground = Spawn(R"({"name": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": {"x": 20, "y": 1, "z": 20}}]})");
  // The box's centre lies 0.5 above the object's origin, so the origin is level with its bottom
  // and the centre of mass starts at 3 + 0.5 = 3.5. The ground's top is at -0.5 + 0.5 = 0. A joint
  // whose spring and damper are 0 exerts no force and does not hold the crate up.
  const Ref<SceneObject> crate = Spawn(R"({"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider", "center": {"x": 0, "y": 0.5, "z": 0}},
      {"type": "PhysicsBody", "mass": 3, "drag": 0.5, "constraints": "FreezeRotation"},
      {"type": "SpringJoint", "spring": 0, "damper": 0}]})");
  const Ref<PhysicsBody> body = crate->GetComponent<PhysicsBody>();
  EXPECT_EQ(body->Mass(), 3);
  EXPECT_EQ(body->Constraints(), BodyConstraints::kFreezeRotation);
  EXPECT_TRUE(IsNear(body->CenterOfMass(), {0, 3.5f, 0}));
  Advance(4);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0, 0.02f) << "its box's bottom rests on the ground";
  EXPECT_TRUE(ground);
}

TEST_F(BodiesTest, AnAppWithoutPhysicsHasNoWorld) {
  // No body or collider is made in this test, so stepping alone must not bring a world into being.
  Step(3);
  EXPECT_EQ(FindService<physics::World3D>(), nullptr);
  EXPECT_EQ(FindService<physics::World2D>(), nullptr);
}

TEST_F(BodiesTest, ScriptsReachEveryPartOfPhysics) {
  // check notes whether a property reads as something other than nil, and the search for false
  // turns the whole list into one answer. IgnoreCollision is called on the box and asked of the
  // sphere, so it has to hold in both directions. Enum values reach the script as numbers, hence 3
  // and 56.
  EXPECT_EQ(Eval(R"(
    local object = SceneObject("Thing")
    local read = {}
    local function check(component, names)
      for _, name in ipairs(names) do table.insert(read, tostring(component[name] ~= nil)) end
    end
    check(object:AddComponent(PhysicsBody), {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "velocity",
                                             "angularVelocity", "constraints", "centerOfMass"})
    check(object:AddComponent(BoxCollider), {"center", "size", "isTrigger", "bounds", "attachedBody"})
    check(object:AddComponent(SphereCollider), {"center", "radius"})
    check(object:AddComponent(MeshCollider), {"convex"})
    check(object:AddComponent(SpringJoint), {"spring", "damper", "anchor", "connectedAnchor", "minDistance"})
    check(object:AddComponent(HingeLimit), {"axis", "minAngle", "maxAngle"})
    check(object:AddComponent(ConeLimit), {"swingAngle", "twistAngle"})
    local flat = SceneObject("Flat")
    check(flat:AddComponent(PhysicsBody2D), {"velocity", "angularVelocity", "freezeRotation"})
    check(flat:AddComponent(BoxCollider2D), {"size", "offset"})
    check(flat:AddComponent(CircleCollider2D), {"radius"})
    check(flat:AddComponent(PolygonCollider2D), {"points"})
    local material = PhysicsMaterial()
    material.bounceCombine = CombineRule.Maximum
    object:GetComponent(BoxCollider).material = material
    object:GetComponent(BoxCollider):IgnoreCollision(object:GetComponent(SphereCollider))
    object:GetComponent(PhysicsBody).constraints = BodyConstraints.FreezeRotation
    return table.concat(read, ""):find("false") == nil, object:GetComponent(BoxCollider).material.bounceCombine,
           object:GetComponent(SphereCollider):Ignores(object:GetComponent(BoxCollider)),
           object:GetComponent(PhysicsBody).constraints
  )"),
            "true,3,true,56");
}

}  // namespace
