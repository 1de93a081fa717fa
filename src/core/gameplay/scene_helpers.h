#pragma once

#include "kiln/math/math.h"
#include "kiln/object/scene_object.h"

namespace plumwick {

namespace ZNUtils {

/// The first direct child of that name, active or not; none for no parent.
kiln::Ref<kiln::SceneObject> FindGameObjectByName(const kiln::Ref<kiln::SceneObject>& parent, std::string_view name);

/// Children before grandchildren, and the first child's tree before the next child's.
kiln::Ref<kiln::SceneObject> FindGameObjectByNameInAllChildren(const kiln::Ref<kiln::SceneObject>& parent,
                                                               std::string_view name);

// A copy of a built-in template. These throw for a path that names none.
kiln::Ref<kiln::SceneObject> InstantiatePrefab(const std::string& path);
kiln::Ref<kiln::SceneObject> InstantiatePrefab(const std::string& path, kiln::SceneObject& parent);
kiln::Ref<kiln::SceneObject> InstantiatePrefab(const std::string& path, const kiln::Vector3& position,
                                               const kiln::Quaternion& rotation, kiln::SceneObject& parent);

/// Puts `child` under `parent`, or at the root for none, at the parent's origin with no turn and a scale of 1.
kiln::SceneObject& AddChild(const kiln::Ref<kiln::SceneObject>& parent, kiln::SceneObject& child,
                            bool layerFollowParent = true);

}  // namespace ZNUtils

namespace Extensions {

/// The names from the scene's root down, joined by "/".
std::string GetHierarchyPath(const kiln::SceneObject& object);
std::string GetHierarchyPath(const kiln::Transform& transform);

/// What GetHierarchyPath names in the active scene; none when a step is missing.
kiln::Ref<kiln::Transform> FindByHierarchyPath(const std::string& path);

/// Negative in width or height when they do not overlap.
kiln::Rect IntersectionWith(const kiln::Rect& a, const kiln::Rect& b);

template <class T>
kiln::Ref<T> GetOrAddComponent(const kiln::Component& component) {
  return component.Object().GetOrAddComponent<T>();
}

}  // namespace Extensions
}  // namespace plumwick
