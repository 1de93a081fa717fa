/*
 * Turns a joint beyond its limits, applies the limit and measures the rotation that is left.
 * Limits are relative to a rest rotation, which the joint has before the component is added and
 * which TakeDefaultRotation replaces with the current one. Apply works on the local rotation and
 * returns whether it had to change it.
 */
#include "kiln/physics/rotation_limit.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;

class RotationLimitTest : public test::EngineTest {
 protected:
  template <class Limit>
  Ref<Limit> Joint(const Quaternion& rest) {
    const Ref<SceneObject> object = SceneObject::Create("Joint");
    // The rest must be set before the component is added, because the limit measures from the
    // rotation it finds then.
    object->GetTransform().SetLocalRotation(rest);
    return object->AddComponent<Limit>();
  }

  static float TurnFrom(const Quaternion& rest, const Transform& transform) {
    return Angle(rest, transform.LocalRotation());
  }
};

TEST_F(RotationLimitTest, AHingeTurnsAboutItsAxisOnlyAndWithinItsAngles) {
  const Quaternion rest = FromEuler({0, 30, 0});
  const Ref<HingeLimit> hinge = Joint<HingeLimit>(rest);
  hinge->axis = kRightVector;
  Transform& transform = hinge->GetTransform();
  // The hinge keeps its default range here, -45 to 90 degrees: 120 is cut to 90 and -60 to -45.
  // Turns about y or z are removed whole, even when x is in range.
  const struct {
    Vector3 turn;   // from the rest, in degrees about the joint's own axes
    float allowed;  // about x
  } cases[] = {{{20, 0, 0}, 20}, {{120, 0, 0}, 90}, {{-60, 0, 0}, -45}, {{20, 40, 0}, 20}, {{0, 0, 70}, 0}};
  for (const auto& [turn, allowed] : cases) {
    // Multiplying on the right turns the joint about its own axes, after the rest.
    transform.SetLocalRotation(rest * FromEuler(turn));
    const bool wasOutside = hinge->Apply();
    EXPECT_LT(Angle(transform.LocalRotation(), rest * AngleAxis(allowed, kRightVector)), 0.01f)
        << turn.x << " " << turn.y;
    EXPECT_EQ(wasOutside, turn.x != allowed || turn.y != 0 || turn.z != 0);
  }
  // The last case left the joint within range, so a second call finds nothing to do.
  EXPECT_FALSE(hinge->Apply()) << "a joint within range is left alone";
}

TEST_F(RotationLimitTest, AConeKeepsTheAxisWithinItsSwingAndLimitsTheTwist) {
  const Ref<ConeLimit> cone = Joint<ConeLimit>(Quaternion());
  cone->swingAngle = 30;
  cone->twistAngle = 10;
  Transform& transform = cone->GetTransform();

  transform.SetLocalRotation(AngleAxis(20, kRightVector));
  EXPECT_FALSE(cone->Apply());
  transform.SetLocalRotation(AngleAxis(50, kRightVector));
  EXPECT_TRUE(cone->Apply());
  EXPECT_NEAR(Angle(kForwardVector, transform.LocalRotation() * kForwardVector), 30, 0.01f);

  transform.SetLocalRotation(AngleAxis(25, kForwardVector));
  EXPECT_TRUE(cone->Apply());
  EXPECT_NEAR(TurnFrom(Quaternion(), transform), 10, 0.01f);

  // A swing and a twist together are each brought into range.
  transform.SetLocalRotation(AngleAxis(60, kUpVector) * AngleAxis(-40, kForwardVector));
  cone->Apply();
  EXPECT_NEAR(Angle(kForwardVector, transform.LocalRotation() * kForwardVector), 30, 0.01f);
  // This is the shortest turn that brings the axis where it now points, so it holds the swing
  // without any twist. What separates it from the full rotation is the twist, cut from 40 to 10
  // degrees.
  const Quaternion swing = FromToRotation(kForwardVector, transform.LocalRotation() * kForwardVector);
  EXPECT_NEAR(Angle(swing, transform.LocalRotation()), 10, 0.05f);
}

TEST_F(RotationLimitTest, TheDefaultRotationCanBeTakenAgain) {
  const Ref<HingeLimit> hinge = Joint<HingeLimit>(Quaternion());
  // An empty range allows the rest alone, so any turn that survives must belong to the new rest of
  // 40 degrees.
  hinge->minAngle = hinge->maxAngle = 0;
  Transform& transform = hinge->GetTransform();
  transform.SetLocalRotation(AngleAxis(40, kForwardVector));
  hinge->TakeDefaultRotation();
  EXPECT_FALSE(hinge->Apply());
  transform.SetLocalRotation(AngleAxis(70, kForwardVector));
  EXPECT_TRUE(Eval("return SceneObject.Find('Joint'):GetComponent(HingeLimit):Apply()") == "true");
  EXPECT_LT(Angle(transform.LocalRotation(), AngleAxis(40, kForwardVector)), 0.01f);
}

}  // namespace
