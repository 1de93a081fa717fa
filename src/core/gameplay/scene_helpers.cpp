/*
 * Finds objects in the scene tree by name or path, makes copies of built-in templates and places
 * objects under a parent. The searches compare names exactly and return the first match in child
 * order, so siblings with equal names hide one another. A failed search gives none, whereas a
 * missing template throws. GetHierarchyPath and FindByHierarchyPath are counterparts, with "/"
 * between the names.
 */
#include "core/gameplay/scene_helpers.h"

#include "core/text/date_stamps.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/object/instantiate.h"
#include "kiln/reflect/class.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

Ref<SceneObject> LoadTemplate(const std::string& path) {
  const Ref<SceneObject> original = Resources::Load<SceneObject>(path);
  // Throwing here lets the InstantiatePrefab overloads dereference the result without a test of
  // their own.
  if (!original) throw Error("the built-in resources hold no template \"{}\"", path);
  return original;
}

}  // namespace

Ref<SceneObject> ZNUtils::FindGameObjectByName(const Ref<SceneObject>& parent, std::string_view name) {
  if (!parent) return nullptr;
  for (const Ref<Transform>& child : parent->GetTransform().Children()) {
    if (child->Object().Name() == name) return &child->Object();
  }
  return nullptr;
}

Ref<SceneObject> ZNUtils::FindGameObjectByNameInAllChildren(const Ref<SceneObject>& parent, std::string_view name) {
  // The parent's own name is not compared, only those below it.
  if (const Ref<SceneObject> child = FindGameObjectByName(parent, name)) return child;
  if (!parent) return nullptr;
  for (const Ref<Transform>& child : parent->GetTransform().Children()) {
    // This goes to the bottom of one child's tree before it turns to the next child. If A holds C,
    // C holds T, and A's sibling B holds another T, the one under C is found, though the other is
    // nearer.
    if (const Ref<SceneObject> found = FindGameObjectByNameInAllChildren(&child->Object(), name)) return found;
  }
  return nullptr;
}

Ref<SceneObject> ZNUtils::InstantiatePrefab(const std::string& path) { return Instantiate(*LoadTemplate(path)); }

Ref<SceneObject> ZNUtils::InstantiatePrefab(const std::string& path, SceneObject& parent) {
  return Instantiate(*LoadTemplate(path), &parent.GetTransform());
}

Ref<SceneObject> ZNUtils::InstantiatePrefab(const std::string& path, const Vector3& position,
                                            const Quaternion& rotation, SceneObject& parent) {
  return Instantiate(*LoadTemplate(path), position, rotation, &parent.GetTransform());
}

SceneObject& ZNUtils::AddChild(const Ref<SceneObject>& parent, SceneObject& child, bool layerFollowParent) {
  // Without a parent the child keeps its layer, whatever the flag says.
  if (layerFollowParent && parent) child.SetLayer(parent->Layer());
  Transform& transform = child.GetTransform();
  transform.SetParent(parent ? &parent->GetTransform() : nullptr, false);
  // The local values are set after the parent, so they are relative to the new one and replace
  // whatever the child had before.
  transform.SetLocalScale(Vector3(1));
  transform.SetLocalRotation(Quaternion());
  transform.SetLocalPosition(Vector3());
  return child;
}

std::string Extensions::GetHierarchyPath(const SceneObject& object) { return GetHierarchyPath(object.GetTransform()); }

std::string Extensions::GetHierarchyPath(const Transform& transform) {
  std::string path = transform.Object().Name();
  for (Ref<Transform> above = transform.Parent(); above; above = above->Parent()) {
    // The walk goes upwards, so each name is put in front: "Leaf" becomes "Mid/Leaf", then
    // "Root/Mid/Leaf".
    path = above->Object().Name() + "/" + path;
  }
  return path;
}

Ref<Transform> Extensions::FindByHierarchyPath(const std::string& path) {
  if (path.empty()) return nullptr;
  const std::vector<std::string> names = Split(path, "/");
  Ref<Transform> current;
  for (const Ref<SceneObject>& root : Scenes::Active()->Roots()) {
    // Only the first root with this name is followed. If two roots are named "A" and only the
    // second has a child "B", then "A/B" gives none.
    if (root->Name() == names[0]) {
      current = &root->GetTransform();
      break;
    }
  }
  // The root has used up names[0], so the steps start at 1. A path of one name skips the loop and
  // gives the root itself.
  for (size_t i = 1; current && i < names.size(); ++i) {
    Ref<Transform> next;
    for (const Ref<Transform>& child : current->Children()) {
      if (child->Object().Name() == names[i]) {
        next = child;
        break;
      }
    }
    // When no child matched, this is none, which ends the loop and becomes the result.
    current = next;
  }
  return current;
}

Rect Extensions::IntersectionWith(const Rect& a, const Rect& b) {
  // The larger of the lower corners meets the smaller of the upper ones. Spans 0 to 4 and 6 to 10
  // give 6 and 4, hence a width of -2, so callers must check the sign before they use the area.
  return Rect::Between(glm::max(a.Min(), b.Min()), glm::min(a.Max(), b.Max()));
}

// InstantiatePrefab is registered once per overload, and the explicit function type selects which.
// The two date functions come from another header and join the same namespace here; the Extensions
// functions are not registered in this list.
KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  using Path = const std::string&;
  c.Static("FindGameObjectByName", &ZNUtils::FindGameObjectByName)
      .Names({"parent", "name"})
      .Static("FindGameObjectByNameInAllChildren", &ZNUtils::FindGameObjectByNameInAllChildren)
      .Names({"parent", "name"})
      .Static<Ref<SceneObject> (*)(Path)>("InstantiatePrefab", &ZNUtils::InstantiatePrefab)
      .Names({"path"})
      .Static<Ref<SceneObject> (*)(Path, SceneObject&)>("InstantiatePrefab", &ZNUtils::InstantiatePrefab)
      .Names({"path", "parent"})
      .Static<Ref<SceneObject> (*)(Path, const Vector3&, const Quaternion&, SceneObject&)>("InstantiatePrefab",
                                                                                           &ZNUtils::InstantiatePrefab)
      .Names({"path", "position", "rotation", "parent"})
      .Static("AddChild", &ZNUtils::AddChild)
      .Names({"parent", "child", "layerFollowParent"})
      .Defaults(true)
      .Static("GetSystemYMDHMS", &ZNUtils::GetSystemYMDHMS)
      .Static("GetSystemYMD", &ZNUtils::GetSystemYMD);
});

}  // namespace plumwick
