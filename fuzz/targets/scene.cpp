// A scene or a template: copied into the world as a template, and loaded as a scene, each for a few frames.

#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/assets/scenes.h"
#include "kiln/assets/template.h"
#include "kiln/object/instantiate.h"

using namespace kiln;

namespace {

constexpr int kFrames = 3;

}  // namespace

FUZZ_TARGET(scene) {
  fuzz::App app;
  auto source = std::make_shared<fuzz::MemorySource>();
  source->Add("Assets/Fuzz/Fuzzed.prefab", input);
  source->Add("Assets/Fuzz/Fuzzed.scene", input);
  Mount(source);
  try {
    const auto copy = source->TryLoad<SceneObject>("Assets/Fuzz/Fuzzed.prefab");
    if (copy) {
      const Ref<SceneObject> object = Instantiate(*copy);
      app.Step(kFrames);
      if (object) object->Destroy();
    }
    if (Scenes::LoadNow("Fuzzed")) app.Step(kFrames);
  } catch (const Error&) {
    // A component may refuse what it was given in a later frame too.
  }
  app.Step();
  Unmount(*source);
}
