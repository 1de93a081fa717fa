/*
 * Moves small hand-built skeletons with the spring, chain and look-at components and compares the
 * resulting poses with known angles and positions. Node builds the transforms, and a set-up
 * function passed to AddComponent fills in the bones and settings. After that a test steps frames,
 * or calls a method that acts at once. The order of a Bones list carries meaning, and loops
 * destroy their objects at the end of each case so that the next one starts with its own.
 */
#include "effects/bodies/ik_anim.h"
#include "effects/bodies/ik_look_at.h"
#include "effects/bodies/spring_skeleton.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using namespace plumwick;

/// A node at `position` under `parent`.
Ref<Transform> Node(const std::string& name, const Vector3& position, Ref<Transform> parent = nullptr) {
  const Ref<SceneObject> object = SceneObject::Create(name, parent);
  object->GetTransform().SetLocalPosition(position);
  return &object->GetTransform();
}

class SpringBones : public test::EngineTest {
 protected:
  /// A bone at the origin whose tip lies one unit along `direction`.
  Ref<SpringSkeleton> Character(const Vector3& direction, const std::function<void(SpringSkeleton&)>& setUp = {}) {
    const Ref<Transform> bone = Node("Bone", Vector3(0));
    const Ref<Transform> tip = Node("Tip", direction, bone);
    return SceneObject::Create("Character")->AddComponent<SpringSkeleton>([&](SpringSkeleton& s) {
      SpringBone spring;
      spring.transform = bone;
      spring.FixTransform = tip;
      s.mSpringBones.push_back(spring);
      // The test's own set-up runs after the bone has been added, so it can change that bone as
      // well as the component's settings.
      if (setUp) setUp(s);
    });
  }

  static const Transform& BoneOf(const SpringSkeleton& s) { return *s.SpringBones()[0].transform; }
};

TEST_F(SpringBones, ABoneHangingAlongThePullStaysAndOneHeldSidewaysSwingsDown) {
  const Ref<SpringSkeleton> hanging = Character({0, -1, 0});
  const Ref<SpringSkeleton> sideways = Character({1, 0, 0}, [](SpringSkeleton& s) {
    s.Gravity = {0, -0.01f, 0};
    // With no stiffness nothing draws the bone back to its rest pose, so gravity alone decides
    // where it goes.
    s.StiffnessScale = 0;
  });
  Step(60);
  EXPECT_LT(Angle(BoneOf(*hanging).Rotation(), Quaternion(1, 0, 0, 0)), 0.01f);
  const Vector3 tip = sideways->SpringBones()[0].FixTransform->Position();
  EXPECT_LT(tip.y, -0.3f) << "it fell";
  // The spring may only turn the bone. A tip no longer one unit from the origin would mean that it
  // had been moved or stretched.
  EXPECT_NEAR(glm::length(tip), 1, 1e-3f) << "and kept its length";
}

TEST_F(SpringBones, ARatioOfZeroLeavesTheBoneAndColliderspushTheTipOut) {
  const Ref<SpringSkeleton> still = Character({1, 0, 0}, [](SpringSkeleton& s) {
    s.Gravity = {0, -0.01f, 0};
    s.DynamicRatio = 0;
  });
  Step(30);
  // The comparison is exact: at a ratio of zero the rotation must be left alone, not merely
  // brought back close to where it was.
  EXPECT_EQ(BoneOf(*still).Rotation(), Quaternion(1, 0, 0, 0));

  // The ball's centre lies 0.3 below the resting tip, which is just the sum of the ball's radius,
  // 0.25, and the bone's, 0.05. The tip therefore starts out touching, and gravity pulls it
  // straight into the ball.
  const Ref<Transform> ball = Node("Ball", {1, -0.3f, 0});
  const Ref<SpringSkeleton> blocked = Character({1, 0, 0}, [&](SpringSkeleton& s) {
    s.Gravity = {0, -0.01f, 0};
    s.StiffnessScale = 0;
    s.mSpringColliders.push_back({0.25f, ball});
  });
  Step(60);
  const Vector3 tip = blocked->SpringBones()[0].mCurrReferencePos;
  EXPECT_GE(glm::distance(tip, ball->Position()), 0.25f + 0.05f - 1e-3f);
  // Each call scales the present size, not the original one: two doublings take 0.25 to 1 and 0.05
  // to 0.2.
  blocked->SetScale(2);
  blocked->SetScale(2);
  EXPECT_FLOAT_EQ(blocked->SpringColliders()[0].Radius, 1);
  EXPECT_FLOAT_EQ(blocked->SpringBones()[0].Radius, 0.2f);
}

class InverseKinematics : public test::EngineTest {};

TEST_F(InverseKinematics, ACcdChainEasesItsTailTowardTheTarget) {
  const Ref<Transform> root = Node("Root", Vector3(0));
  const Ref<Transform> middle = Node("Middle", {0, 1, 0}, root);
  const Ref<Transform> tail = Node("Tail", {0, 1, 0}, middle);
  const Ref<IKCCD> ik = SceneObject::Create("Arm")->AddComponent<IKCCD>([&](IKCCD& chain) {
    // The chain is listed from the root to the tail, and the last entry is the one brought to the
    // target.
    chain.Bones = {{root}, {middle}, {tail}};
    chain.TargetType = IKProcessor::IKTailType::Position;
    // This point is about 1.7 from the root, within the chain's reach of 2, so the tail can get
    // there.
    chain.IKTailPos = {1.2f, 1.2f, 0};
    // The target type selects the position, so this transform must have no effect. It stands on
    // the opposite side, where following it would plainly fail the distance check.
    chain.IKTailTarget = Node("Ignored", {-5, 0, 0});
    chain.Weight = 30;
    chain.IterationNum = 2;
  });
  Step(10);
  EXPECT_EQ(tail->Position(), Vector3(0, 2, 0)) << "stopped at first";
  ik->Play();
  const Quaternion tailTurn = tail->LocalRotation();
  Step(120);
  EXPECT_LT(glm::distance(tail->Position(), ik->IKTailPos), 0.05f);
  EXPECT_EQ(tail->LocalRotation(), tailTurn) << "the tail itself is never turned";
  for (const Vector3& p : {root->Position(), middle->Position(), tail->Position()}) EXPECT_TRUE(std::isfinite(p.x));
}

TEST_F(InverseKinematics, SettingsThatAreNoNumberTurnNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float weight;
    // NaN makes every ordered comparison false, so a limit or threshold does not reliably stop it,
    // and once in a rotation it would spread to the bones below. One case puts it in the weight,
    // the other in the target.
    Vector3 target;
  } kCases[] = {{nan, {1.2f, 1.2f, 0}}, {30, {nan, 0, 0}}};
  for (const auto& c : kCases) {
    const Ref<Transform> root = Node("Root", Vector3(0));
    const Ref<Transform> tail = Node("Tail", {0, 1, 0}, root);
    const Ref<IKCCD> ik = SceneObject::Create("Arm")->AddComponent<IKCCD>([&](IKCCD& chain) {
      chain.Bones = {{root}, {tail}};
      chain.TargetType = IKProcessor::IKTailType::Position;
      chain.IKTailPos = c.target;
      chain.Weight = c.weight;
    });
    ik->Play();
    Step(5);
    EXPECT_EQ(tail->Position(), Vector3(0, 1, 0)) << c.weight;
    ik->Object().DestroyNow();
    root->Object().DestroyNow();
  }
}

TEST_F(InverseKinematics, TheHeadTurnsWithinItsLimitAndTolerance) {
  const struct {
    float degreesOff;
    float tolerance;
    float turned;
  } kCases[] = {{10, 0, 10}, {60, 0, 45}, {10, 15, 0}};
  for (const auto& c : kCases) {
    const Ref<Transform> head = Node("Head", Vector3(0));
    // The marker one unit ahead along z tells the solver which way the head faces.
    Node("Marker", {0, 0, 1}, head);
    const Ref<IKLookAt> look = SceneObject::Create("Look")->AddComponent<IKLookAt>([&](IKLookAt& l) {
      l.Bones = {{head}, {head->Find("Marker")}};
      l.Tolerance = c.tolerance;
    });
    Step();
    const float radians = glm::radians(c.degreesOff);
    // The target lies 5 units away at the given angle from z; for 60 degrees that is about (4.33,
    // 0, 2.5).
    look->SetPositionTarget({std::sin(radians) * 5, 0, std::cos(radians) * 5});
    // This turns the head within the call, so the fade-in that comes with Play does not blur the
    // angle.
    look->LookAtImmediate();
    EXPECT_NEAR(Angle(head->Rotation(), Quaternion(1, 0, 0, 0)), c.turned, 0.5f) << c.degreesOff;
    look->Object().DestroyNow();
    head->Object().DestroyNow();
  }
}

TEST_F(InverseKinematics, EyesTurnOnlyAsAPair) {
  for (const bool hasSecondMarker : {true, false}) {
    const Ref<Transform> firstEye = Node("FirstEye", Vector3(0));
    Node("Marker", {0, 0, 1}, firstEye);
    const Ref<Transform> secondEye = Node("SecondEye", {1, 0, 0});
    Node("Marker", {0, 0, 1}, secondEye);
    const Ref<IKLookAt> look = SceneObject::Create("Look")->AddComponent<IKLookAt>([&](IKLookAt& l) {
      // The slots go by index: head and its marker, first eye and its marker, second eye and its
      // marker. The empty entries keep the eyes in their places, and the last is filled only in
      // the complete case.
      l.Bones = {{}, {}, {firstEye}, {firstEye->Find("Marker")}, {secondEye}, {}};
      if (hasSecondMarker) l.Bones[5].Trans = secondEye->Find("Marker");
      l.HeadIKUpdate = false;
      l.EyesIKUpdate = true;
      l.EyesTolerance = 0;
    });
    Step();
    // Seen from the first eye the target is about 31 degrees off, so an eye that turns at all
    // passes the one-degree mark clearly.
    look->SetPositionTarget({3, 0, 5});
    look->LookAtImmediate();
    // Without the second marker the first eye still has all it needs, yet it must not turn alone.
    EXPECT_EQ(Angle(firstEye->Rotation(), Quaternion(1, 0, 0, 0)) > 1, hasSecondMarker) << hasSecondMarker;
    look->Object().DestroyNow();
    firstEye->Object().DestroyNow();
    secondEye->Object().DestroyNow();
  }
}

TEST_F(InverseKinematics, TheLookFadesInWhenPlayedAndOutWhenStopped) {
  const Ref<Transform> head = Node("Head", Vector3(0));
  Node("Marker", {0, 0, 1}, head);
  // The target stands 45 degrees to the side, so a head that follows it turns well past the 20
  // degrees checked below.
  const Ref<Transform> target = Node("Target", {5, 0, 5});
  const Ref<IKLookAt> look = SceneObject::Create("Look")->AddComponent<IKLookAt>([&](IKLookAt& l) {
    l.Bones = {{head}, {head->Find("Marker")}};
    l.SetTransformTarget(target);
  });
  look->Play();
  Advance(0.5);
  EXPECT_FLOAT_EQ(look->LookWeight(), 1);
  EXPECT_GT(Angle(head->Rotation(), Quaternion(1, 0, 0, 0)), 20);
  look->Stop();
  // Stopping copies the target's position and lets go of the transform, so the look has a fixed
  // point to fade out from.
  EXPECT_EQ(look->IKTailPos, target->Position());
  EXPECT_FALSE(look->IKTailTarget);
  Advance(0.3);
  EXPECT_FLOAT_EQ(look->LookWeight(), 0);
}

TEST_F(InverseKinematics, AnAnimatedChainBlendsTheIkInAndOut) {
  const Ref<Transform> root = Node("Root", Vector3(0));
  const Ref<Transform> tail = Node("Tail", {0, 1, 0}, root);
  const Ref<IKAnim> ik = SceneObject::Create("Arm")->AddComponent<IKAnim>([&](IKAnim& chain) {
    chain.Bones = {{root}, {tail}};
    // The target is as far from the root as the tail is, at a right angle to it, so turning the
    // root alone can reach it. The tail's height then falls from 1 toward 0.
    chain.IKTailTarget = Node("Target", {1, 0, 0});
    chain.Weight = 60;
  });
  ik->Play();
  Advance(1);
  EXPECT_LT(tail->Position().y, 0.3f) << "turned toward the target";
  ik->Stop();
  // Stop begins the blend-out; only after this time must the component report that it no longer
  // plays.
  Advance(0.5);
  EXPECT_FALSE(ik->IsPlaying());
  EXPECT_TRUE(std::isfinite(tail->Position().x));
}

// One frame of the blend-in, worked by hand. The chain lies along x, a unit a bone, and its pose from the last frame
// is the rest pose; the animation turns each bone 30 degrees about z, so the bones point at 30, 60 and 90 degrees.
// The solver starts from the rest pose and, at full strength, turns the middle joint at (1, 0) to point the tail at
// (0, 2): atan2(2, -1) = 116.5651, leaving the tail at (0.5528, 0.8944); then the root turns it by 90 - 58.2825 =
// 31.7175, so the solved bones point at 31.7175, 148.2825 and 148.2825. Halfway through the blend, each bone lies
// halfway between its animated and its solved rotation.
TEST_F(InverseKinematics, TheBlendInStartsFromTheAnimatedPoseOfEveryBone) {
  const Ref<Transform> root = Node("Root", Vector3(0));
  const Ref<Transform> middle = Node("Middle", {1, 0, 0}, root);
  const Ref<Transform> tail = Node("Tail", {1, 0, 0}, middle);
  const Ref<IKAnim> ik = SceneObject::Create("Arm")->AddComponent<IKAnim>([&](IKAnim& chain) {
    chain.Bones = {{root}, {middle}, {tail}};
    chain.TargetType = IKProcessor::IKTailType::Position;
    chain.IKTailPos = {0, 2, 0};
    chain.Weight = 1000;  // a whole turn in one frame
  });
  const float frame = static_cast<float>(Engine::kFixedFrame);
  // The blend-in lasts two frames: the first step shows none of the solved pose and the second
  // shows half of it.
  ik->Play(2 * frame, 100);
  ik->OnStartPlay();
  Step();  // the blend's first frame shows the animation alone
  for (const Ref<Transform>& bone : {root, middle, tail})
    EXPECT_LT(Angle(bone->Rotation(), Quaternion(1, 0, 0, 0)), 1e-3f) << bone->Object().Name();

  // This stands in for an animation writing its pose between two frames. The rotations are local,
  // so they add up to 30, 60 and 90 degrees in the world.
  for (const Ref<Transform>& bone : {root, middle, tail}) bone->SetLocalRotation(AngleAxis(30.0f, {0, 0, 1}));
  Step();
  const struct {
    Ref<Transform> bone;
    float degrees;
  } kPose[] = {{root, (30 + 31.7175f) / 2}, {middle, (60 + 148.2825f) / 2}, {tail, (90 + 148.2825f) / 2}};
  for (const auto& [bone, degrees] : kPose) {
    EXPECT_NEAR(Angle(bone->Rotation(), Quaternion(1, 0, 0, 0)), degrees, 0.05f) << bone->Object().Name();
    // Angle has no sign, so a turn the wrong way would pass the check above. For a turn about z,
    // the quaternion's z is the sine of half the angle: for the root, 30.86 degrees give about
    // 0.266, and the opposite turn would give -0.266.
    EXPECT_NEAR(bone->Rotation().z, std::sin(glm::radians(degrees) / 2), 1e-3f) << "about +z";
  }
}

TEST_F(InverseKinematics, ScriptsDriveTheParts) {
  // The spring component has no bones here, so SetScale must cope with empty lists. Eval joins the
  // returned values with commas, and floats keep their decimal part, as in 3.0.
  EXPECT_EQ(Eval("local look = SceneObject('Look'):AddComponent(IKLookAt)\n"
                 "look:SetPositionTarget(Vector3(1, 2, 3)); look:Play()\n"
                 "local spring = SceneObject('S'):AddComponent(SpringSkeleton); spring:SetScale(2)\n"
                 "return look:IsPlaying(), look.IKTailPos.z, look:GetTailPos().y, #spring.SpringBones"),
            "true,3.0,2.0,0");
}

}  // namespace
