/*
 * Checks the life of component singletons: created on first use, kept across scene changes, and
 * gone for good once destroyed. Two counting managers record their Init and Dispose calls.
 */
#include "core/component_singleton.h"
#include "kiln/assets/scenes.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

// The number makes each instance a type of its own, and so a separate singleton with separate
// counts.
template <int kNumber>
struct Counting : ComponentSingleton<Counting<kNumber>> {
  void Init() override { ++inits; }
  void Dispose() override { ++disposals; }
  static void Describe(Class<Counting>& c) { Counting::DescribeSingleton(c).Field("inits", &Counting::inits); }

  int inits = 0;
  int disposals = 0;
};

using FirstManager = Counting<1>;
using SecondManager = Counting<2>;
KILN_CLASS(FirstManager);
KILN_CLASS(SecondManager);

using SingletonTest = test::EngineTest;

TEST_F(SingletonTest, FirstUseStartsAManagerUnderBootWhereItOutlivesScenes) {
  EXPECT_FALSE(FirstManager::Existing());
  EXPECT_EQ(Eval("return FirstManager.Instance.inits"), "1");
  // Fetched from C++, while the first manager was started by a script; both end up under Boot.
  const Ref<SecondManager> second = SecondManager::Instance();
  Scenes::LoadNow("Empty");
  EXPECT_EQ(SceneObject::Find("/Boot/SecondManager"), &second->Object());
  EXPECT_EQ(SceneObject::Find("/Boot")->GetTransform().ChildCount(), 2);
}

TEST_F(SingletonTest, ADuplicateGoesUnstartedAndADestroyedManagerNeverReturns) {
  const Ref<FirstManager> manager = FirstManager::Instance();
  const Ref<FirstManager> duplicate = SceneObject::Create()->AddComponent<FirstManager>();
  EXPECT_EQ(duplicate->inits, 0);
  // The duplicate exists until the frame is over, but its Init has not run.
  Step();
  EXPECT_FALSE(duplicate);
  ASSERT_EQ(FirstManager::Instance(), manager);

  manager->DestroySelf();
  // Dispose runs within the call, before the next frame.
  EXPECT_EQ(manager->disposals, 1);
  Step();
  EXPECT_FALSE(FirstManager::Instance());
}

}  // namespace
}  // namespace plumwick
