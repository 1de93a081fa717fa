#include "kiln/reflect/class_info.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;

using Placement = test::EngineTest;

/// A scene may name any component, with nothing of what it needs around it, and the app goes on: the component is
/// placed and says what it lacks. Each is left to run a few frames, since some start work of their own at once.
TEST_F(Placement, EveryComponentCanBePlacedWithItsDefaults) {
  const ClassInfo& component = ClassOf<Component>();
  std::vector<std::string> notPlaced;
  for (const ClassInfo* type : AllClasses()) {
    if (!type->createEntity || !type->IsA(component)) continue;
    const Ref<SceneObject> object =
        Spawn(fmt::format(R"({{"name": "Placed", "components": [{{"type": "{}"}}]}})", type->name));
    if (!object || !object->GetComponent(*type)) notPlaced.push_back(type->name);
    Step(3);
    if (object) object->DestroyNow();
    Step();
    TakeErrors();
  }
  EXPECT_THAT(notPlaced, testing::IsEmpty());
}

}  // namespace
