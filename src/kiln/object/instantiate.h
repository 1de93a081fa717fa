#pragma once

#include "kiln/object/scene_object.h"

namespace kiln {

/// Copies a template, or any object, with everything under it. Saved fields are copied and the rest keep their
/// defaults; a reference to something inside the tree leads to its copy. The copy has the original's name and local
/// place, under `parent` or in the active scene. If it is active, its components are created before this returns.
Ref<SceneObject> Instantiate(const SceneObject& original, Ref<Transform> parent = nullptr);

/// The same, but at a place in the world, which the copy has before any of its components is created.
Ref<SceneObject> Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Ref<Transform> parent = nullptr);

/// The copy, still dormant, for a caller that has more to set up before it gives it a parent or a scene.
Ref<SceneObject> CopyDormant(const SceneObject& original);

/// A new, empty object in the dormant scene.
Ref<SceneObject> CreateDormant(std::string name);

/// Copies a component's whole object, and gives the component's copy.
template <std::derived_from<Component> T>
Ref<T> Instantiate(const T& original, Ref<Transform> parent = nullptr) {
  const Ref<SceneObject> copy = Instantiate(original.Object(), parent);
  return copy ? copy->GetComponent<T>() : nullptr;
}

}  // namespace kiln
