/*
 * Checks that a CloneObject sends copies of its object flying to a point and can call the latest
 * one back. The fixture spawns one star with a cloner, and the tests advance time in small steps
 * to look at a copy before, during and after its flight.
 */
#include "input/motion/clone_object.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

class CloneTest : public test::EngineTest {
 protected:
  CloneTest() {
    // Glow starts hidden and Label shown, so each list has something to change in the copy.
    // "Nowhere" names no child, and must be passed over.
    star = Spawn(R"({"name": "Star", "children": [{"name": "Glow", "active": false}, {"name": "Label"}],
        "components": [{"type": "CloneObject", "offset": [0, 1, 0], "scale": [2, 2, 2], "angle": [0, 0, 90],
                        "displayList": ["Glow"], "hideList": ["Label", "Nowhere"]}]})");
    cloner = star->GetComponent<CloneObject>();
  }

  Ref<SceneObject> star;
  Ref<CloneObject> cloner;
};

TEST_F(CloneTest, ACopyFliesToItsDestinationAndCallsBackOnceWhenItArrives) {
  int arrivals = 0;
  const Ref<SceneObject> copy = cloner->Clone(nullptr, {5, 0, 0}, [&] { ++arrivals; });
  EXPECT_EQ(cloner->clone, copy);
  EXPECT_TRUE(copy->GetTransform().Find("Glow")->Object().IsActiveSelf());
  EXPECT_FALSE(copy->GetTransform().Find("Label")->Object().IsActiveSelf());
  EXPECT_TRUE(star->GetTransform().Find("Label")->Object().IsActiveSelf());
  // The flight is still under way at 0.1 seconds and over by 0.3. The copy lands at the
  // destination plus the offset: (5, 0, 0) + (0, 1, 0).
  Advance(0.1);
  EXPECT_EQ(arrivals, 0);
  Advance(0.2);
  EXPECT_EQ(arrivals, 1);
  EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), Vector3(5, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(copy->GetTransform().LocalScale().x, 2, 1e-4f);
  EXPECT_NEAR(copy->GetTransform().EulerAngles().z, 90, 1e-2f);
}

TEST_F(CloneTest, ACopySentBackInMidFlightReturnsFromWhereItIsAndGoes) {
  const Ref<SceneObject> first = cloner->Clone(nullptr, {5, 0, 0}, nullptr);
  const Ref<SceneObject> second = cloner->Clone(nullptr, {-5, 0, 0}, nullptr);
  Advance(0.1);
  const Vector3 midway = second->GetTransform().Position();
  EXPECT_LT(midway.x, 0);
  int gone = 0;
  cloner->DestroyClone(true, [&] { ++gone; });
  Step();
  // Both stopped, since their tweens share the name; only the second flies home.
  const Vector3 firstStopped = first->GetTransform().Position();
  Advance(0.3);
  EXPECT_EQ(first->GetTransform().Position(), firstStopped);
  EXPECT_EQ(gone, 1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(cloner->clone);

  // With no clone left the callback still runs, and at once, without a frame.
  cloner->DestroyClone(false, [&] { ++gone; });
  EXPECT_EQ(gone, 2);
}

}  // namespace
}  // namespace plumwick
