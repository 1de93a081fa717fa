#include "kiln/object/scene.h"

#include <ranges>

#include "kiln/object/scene_object.h"
#include "kiln/reflect/class.h"

namespace kiln {

std::vector<Ref<SceneObject>> Scene::Roots() const {
  std::vector<Ref<SceneObject>> roots;
  for (const Transform* root : roots_) roots.push_back(root->Object());
  return roots;
}

void Scene::Clear() {
  // A teardown may make new objects here. Those go too, but not for ever.
  constexpr int kMostSweeps = 8;
  for (int sweep = 0; sweep < kMostSweeps && !roots_.empty(); ++sweep) {
    const auto roots = Roots();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
      if (*root && (*root)->GetScene().get() == this) (*root)->DestroyNow();
    }
  }
}

void Scene::Describe(Class<Scene>& c) { c.Property("name", &Scene::Name).Property("roots", &Scene::Roots); }

KILN_CLASS(Scene);

}  // namespace kiln
