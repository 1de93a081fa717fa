/*
 * Builds the object tree and runs its creation, activation, searches, messages and destruction. A
 * change to the tree works in two passes: flags and links are updated first while the affected
 * components are gathered in a list, and only then does Reconcile let those components react.
 * Activity flows downward, from the scene's dormancy or the parent's state through each object's
 * own switch. Searches and messages gather component pointers into a separate list before they use
 * them. The World service supplies the active, live and kept scenes and is told of tree changes.
 */
#include "kiln/object/scene_object.h"

#include <algorithm>

#include "kiln/object/instantiate.h"
#include "kiln/object/world.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"

namespace kiln {

// Lists of plain pointers are safe to walk across callbacks here, since nothing is freed before the frame ends.

using detail::World;

namespace {

// Numbers without a name here are still valid layers: SetLayer checks only the range.
constexpr std::pair<std::string_view, int> kNamedLayers[] = {{"Default", 0}, {"Water", 4}, {"UI", 5}};

// Matches one path segment per level. While `mayDescend` is true the whole path may start at any
// depth; once a segment has matched, the rest must follow through direct children. For "A/B" on a
// root A whose child C holds another A with a B, C fails as "B", then is searched again with all
// of "A/B" and yields that deeper B. An inactive object hides everything under it.
Ref<SceneObject> FindActive(const Transform& from, std::string_view path, bool mayDescend) {
  if (!from.Object().IsActiveInHierarchy()) return nullptr;
  const size_t slash = path.find('/');
  const bool isNamed = from.Object().Name() == path.substr(0, slash);
  if (isNamed && slash == std::string_view::npos) return from.Object();
  for (const Transform* child : from.ChildSpan()) {
    Ref<SceneObject> found = isNamed ? FindActive(*child, path.substr(slash + 1), false) : nullptr;
    // The whole path is tried deeper in this child before the next sibling is looked at, which
    // keeps the search depth first.
    if (!found && mayDescend) found = FindActive(*child, path, true);
    if (found) return found;
  }
  return nullptr;
}

// Goes by the described class, so a component attached without a description matches as a plain
// Component. The templates in the header use dynamic_cast instead.
std::vector<Ref<Component>> AllOfClass(const std::vector<Component*>& components, const ClassInfo& type) {
  std::vector<Ref<Component>> matches;
  for (Component* component : components) {
    if (component->GetClass().IsA(type)) matches.push_back(component);
  }
  return matches;
}

Ref<Component> FirstOfClass(const std::vector<Component*>& components, const ClassInfo& type) {
  const auto found = std::ranges::find_if(components, [&](const Component* c) { return c->GetClass().IsA(type); });
  return found == components.end() ? nullptr : *found;
}

}  // namespace

// The match is exact and case matters: "Water" gives 4, "water" gives -1. SetLayer throws for -1,
// so check the result before passing it on.
int LayerFromName(std::string_view name) {
  const auto found = std::ranges::find(kNamedLayers, name, [](const auto& layer) { return layer.first; });
  return found == std::end(kNamedLayers) ? -1 : found->second;
}

uint64_t TreeVersion() { return Service<World>().TreeVersion(); }

// The object starts as a root of the parent's scene and is then moved under the parent. With no
// parent, SetParent sees that nothing changes and returns at once. Passing false keeps the local
// values as they are, so the object is placed relative to its parent.
Ref<SceneObject> SceneObject::Create(std::string name, Ref<Transform> parent) {
  const Ref<SceneObject> object =
      CreateIn(parent ? parent->Object().GetScene() : Service<World>().active, std::move(name));
  object->transform_->SetParent(parent, false);
  return object;
}

Ref<SceneObject> SceneObject::CreateIn(std::shared_ptr<Scene> scene, std::string name) {
  auto* object = new SceneObject();
  object->class_ = &ClassOf<SceneObject>();
  object->name_ = std::move(name);
  // Has to read the scene before the next line moves the pointer away.
  object->isActiveInHierarchy_ = !scene->IsDormant();
  object->scene_ = std::move(scene);
  object->transform_ = new Transform();
  object->transform_->stage_ = Component::Stage::kTornDown;  // it has no life cycle to run
  // Attached before anything else, which is what makes the transform the first entry of
  // `components_`.
  object->Attach(object->transform_, detail::classSlot<Transform>);
  object->scene_->roots_.push_back(object->transform_);
  return object;
}

// The range keeps the shift in IsInLayers within the 32 bits of the mask. Layer 5, for example, is
// in mask 32, because 32 >> 5 is 1.
void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) throw Error("a layer is from 0 to {}, not {}", kLayerCount - 1, layer);
  layer_ = layer;
}

// Works in two steps: SetParent first makes the object a root of its present scene and converts
// its place to world values, then MoveAllTo changes the scene. After the first step `scene_` is
// set, since a root holds it, and can be compared. A dying object stays where it is.
void SceneObject::MoveTo(std::shared_ptr<Scene> scene) {
  transform_->SetParent(nullptr);
  if (!isDying_ && scene != scene_) MoveAllTo(scene, {transform_});
}

void SceneObject::MoveAllTo(const std::shared_ptr<Scene>& scene, const std::vector<Ref<Transform>>& transforms) {
  std::vector<Component*> affected;
  for (const Ref<Transform>& transform : transforms) {
    // Detach finds the list to leave through `parent_` and `scene_`, so it must run before either
    // is changed.
    transform->Detach();
    transform->parent_ = nullptr;
    // Without a parent the local values now count as world values, so cached matrices in the
    // subtree no longer hold.
    transform->MarkMoved();
    transform->Object().scene_ = scene;
    scene->roots_.push_back(transform.Get());
    transform->Object().SpreadActivity(affected);
  }
  // Waits until every transform has moved, so a callback never meets a half-moved group.
  for (Component* component : affected) component->Reconcile();
}

void SceneObject::KeepAcrossScenes() {
  // The root is moved, not this object alone, so the tree stays whole. Objects in a dormant scene
  // are left there, and a second call changes nothing because the tree is already in the kept
  // scene.
  if (!GetScene()->IsDormant()) transform_->Root().Object().MoveTo(Service<World>().kept);
}

// Sets only the object's own switch. Under an inactive parent the switch is remembered, but no
// component is affected until the parent becomes active.
void SceneObject::SetActive(bool active) {
  isActiveSelf_ = active;
  RefreshActivity();
}

// The whole tree takes its new state first, so each callback sees all of it as it will be.
void SceneObject::RefreshActivity() {
  std::vector<Component*> affected;
  SpreadActivity(affected);
  // Comes before the callbacks, so a cache of the tree that is consulted from one of them is
  // already out of date.
  if (!affected.empty()) Service<World>().NoteTreeChange();
  for (Component* component : affected) component->Reconcile();
}

// Works out the state from the parent's stored state, so it must run from the top down, with the
// parent already up to date. Components are added to `affected` only for objects whose state
// really changed, an object's own before those of its children.
void SceneObject::SpreadActivity(std::vector<Component*>& affected) {
  const Transform* parent = transform_->parent_;
  const bool isActive =
      isActiveSelf_ && !isDying_ && (parent ? parent->Object().isActiveInHierarchy_ : !scene_->IsDormant());
  // Descendants depend on this object only through this flag, so if it is unchanged the whole
  // subtree can be skipped.
  if (std::exchange(isActiveInHierarchy_, isActive) == isActive) return;
  affected.insert(affected.end(), components_.begin(), components_.end());
  for (const Transform* child : transform_->children_) child->Object().SpreadActivity(affected);
}

// Only links the component; it does not start it. The callers run Reconcile afterwards, which
// leaves the template AddComponent room to call `setUp` in between.
Ref<Component> SceneObject::Attach(Component* component, const ClassInfo* type) {
  // Frees the component if the check below throws.
  std::unique_ptr<Component> owned(component);
  if (isDying_) throw Error("\"{}\" is being destroyed, and can take no component", name_);
  component->class_ = type ? type : detail::classSlot<Component>;
  component->object_ = this;
  components_.push_back(owned.release());
  Service<World>().NoteTreeChange();
  return component;
}

Ref<Component> SceneObject::AddComponent(const ClassInfo& type) {
  // A class without a `createEntity` function cannot be made from its description alone.
  if (!type.createEntity) throw Error("{} is not a component that can be added", type.name);
  const Ref<Component> component = Attach(static_cast<Component*>(type.createEntity()), &type);
  component->Reconcile();
  return component;
}

// If several components match, the one attached first is returned.
Ref<Component> SceneObject::GetComponent(const ClassInfo& type) const { return FirstOfClass(components_, type); }

std::vector<Component*> SceneObject::ComponentsBelow(bool includeInactive) const {
  std::vector<Component*> components;
  CollectComponents(includeInactive, components);
  return components;
}

// Tests each child's own switch, not its state in the hierarchy, so a walk from an inactive object
// still finds something. If P is inactive, its child A switched on and its child B switched off,
// the result holds the components of P and A, and with `includeInactive` those of B too.
void SceneObject::CollectComponents(bool includeInactive, std::vector<Component*>& components) const {
  components.insert(components.end(), components_.begin(), components_.end());
  for (const Transform* child : transform_->children_) {
    if (includeInactive || child->Object().isActiveSelf_)
      child->Object().CollectComponents(includeInactive, components);
  }
}

// Gathers the full list on each call, even when FindOfType needs only the first match, so the cost
// grows with the number of active objects.
std::vector<Component*> SceneObject::ActiveComponents() {
  std::vector<Component*> components;
  for (const auto& scene : Service<World>().LiveScenes()) {
    for (const Transform* root : scene->roots_) {
      if (root->Object().isActiveInHierarchy_) root->Object().CollectComponents(false, components);
    }
  }
  return components;
}

// A leading slash is cut off and turned into "may not descend": "/A/B" becomes "A/B" matched from
// the roots only. If several objects match, the order of the scenes and then of their roots
// decides.
Ref<SceneObject> SceneObject::Find(std::string_view path) {
  const bool isFromRoot = path.starts_with('/');
  for (const auto& scene : Service<World>().LiveScenes()) {
    for (const Transform* root : scene->roots_) {
      if (const Ref<SceneObject> found = FindActive(*root, path.substr(isFromRoot ? 1 : 0), !isFromRoot)) return found;
    }
  }
  return nullptr;
}

bool SceneObject::SendMessage(std::string_view method, const Value& argument, bool requireReceiver) {
  // Delivers to a copy, because a receiver may add a component and so reallocate `components_`
  // during the walk.
  return Deliver(std::vector(components_), method, argument, requireReceiver);
}

// The receivers are fixed before the first call, so components added by a receiver do not get this
// message.
bool SceneObject::BroadcastMessage(std::string_view method, const Value& argument, bool requireReceiver) {
  return Deliver(ComponentsBelow(false), method, argument, requireReceiver);
}

bool SceneObject::Deliver(const std::vector<Component*>& receivers, std::string_view method, const Value& argument,
                          bool requireReceiver) const {
  bool wasReceived = false;
  for (Component* receiver : receivers) {
    // Checked again before each call, since an earlier receiver may have destroyed or deactivated
    // a later one.
    if (!receiver->IsAlive() || !receiver->Object().isActiveInHierarchy_) continue;
    // A receiver that throws leaves the lambda before its result is stored, so it is counted here:
    // it did receive the message.
    if (!Guarded([&] { wasReceived |= receiver->ReceiveMessage(method, argument); })) wasReceived = true;
  }
  if (requireReceiver && !wasReceived) LogError("The message \"{}\" has no receiver on \"{}\"", method, name_);
  return wasReceived;
}

// A part of the tree that is already dying is left to the call that began it.
void SceneObject::MarkDying(std::vector<SceneObject*>& objects) {
  if (std::exchange(isDying_, true)) return;
  // Set directly and not through SpreadActivity, because DestroyNow gathers the components itself.
  isActiveInHierarchy_ = false;
  objects.push_back(this);
  for (const Transform* child : transform_->children_) child->Object().MarkDying(objects);
}

// Runs in strict phases over the whole tree: mark all as dying, disable, tear down, unlink,
// retire. Each phase finishes before the next starts, so during teardown no component of the tree
// is still waiting to be disabled.
void SceneObject::DestroyNow() {
  std::vector<SceneObject*> objects;
  MarkDying(objects);
  // Empty when the object was already dying, for instance when a callback below destroys it again.
  if (objects.empty()) return;

  std::vector<Component*> components;
  for (const SceneObject* object : objects) {
    for (Component* component : object->components_) {
      // A component that is already being destroyed on its own is left out, so it is not torn down
      // twice.
      if (!std::exchange(component->isDying_, true)) components.push_back(component);
    }
  }
  for (Component* component : components) component->Reconcile();
  for (Component* component : components) component->TearDown();

  // Only the top of the tree leaves its list; the links inside the tree remain. It comes after the
  // callbacks, which can therefore still reach the parent.
  transform_->Detach();
  for (Component* component : components) component->Retire();
  for (SceneObject* object : objects) object->Retire();
}

// Names and Defaults apply to the entry just before them, and defaults fill the last parameters:
// for SendMessage, `argument` and `requireReceiver` have one, `method` does not. Names must
// therefore follow the order of the C++ parameters. `active` is saved, while `activeInHierarchy`
// is derived and has no setter.
void SceneObject::Describe(Class<SceneObject>& c) {
  using Self = SceneObject&;
  using Wanted = const ClassInfo*;
  c.Summary("An object of the scene: a name, a transform and components; SceneObject(name) makes one")
      .Base<Entity>()
      .Constructor(&SceneObject::Create)
      .Names({"name", "parent"})
      .Defaults("SceneObject", nullptr)
      .Property("name", &SceneObject::Name, &SceneObject::SetName, kSaved | kScript)
      .Field("tag", &SceneObject::tag, kSaved | kScript)
      .Property("layer", &SceneObject::Layer, &SceneObject::SetLayer, kSaved | kScript)
      .Property("active", &SceneObject::IsActiveSelf, &SceneObject::SetActive, kSaved | kScript)
      .Property("activeInHierarchy", &SceneObject::IsActiveInHierarchy)
      .Property("transform", &SceneObject::GetTransform)
      .NeverNil()
      .Property("scene", &SceneObject::GetScene)
      .Method("SetActive", &SceneObject::SetActive)
      .Names({"active"})
      .Method("KeepAcrossScenes", &SceneObject::KeepAcrossScenes)
      .Method("AddComponent", [](Self self, Wanted type) { return self.AddComponent(*type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .NeverNil()
      .Method("GetComponent", [](Self self, Wanted type) { return self.GetComponent(*type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .Method("GetComponents", [](Self self, Wanted type) { return AllOfClass(self.components_, *type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .Method("GetComponentInChildren",
              [](Self self, Wanted type, bool inactive) { return FirstOfClass(self.ComponentsBelow(inactive), *type); })
      .Names({"type", "inactive"})
      .Defaults(false)
      .GivesTheClassAsked()
      .Method("GetComponentsInChildren",
              [](Self self, Wanted type, bool inactive) { return AllOfClass(self.ComponentsBelow(inactive), *type); })
      .Names({"type", "inactive"})
      .Defaults(false)
      .GivesTheClassAsked()
      .Method("GetComponentInParent",
              [](Self self, Wanted type) {
                Ref<Component> found;
                // Starts at the object itself and stops at the nearest match, without regard to
                // whether the objects are active.
                for (auto at = self.transform_; at && !found; at = at->parent_)
                  found = at->Object().GetComponent(*type);
                return found;
              })
      .Names({"type"})
      .GivesTheClassAsked()
      .Method("SendMessage", &SceneObject::SendMessage)
      .Names({"method", "argument", "requireReceiver"})
      .Defaults(nullptr, true)
      .Method("BroadcastMessage", &SceneObject::BroadcastMessage)
      .Names({"method", "argument", "requireReceiver"})
      .Defaults(nullptr, true)
      .Static("Find", &SceneObject::Find)
      .Names({"path"})
      .Static("FindOfType", [](Wanted type) { return FirstOfClass(ActiveComponents(), *type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .Static("FindAllOfType", [](Wanted type) { return AllOfClass(ActiveComponents(), *type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .Static("LayerFromName", &LayerFromName)
      .Names({"name"})
      .Static("Instantiate", [](Self original, Ref<Transform> parent) { return Instantiate(original, parent); })
      .Names({"original", "parent"})
      .NeverNil();
}

KILN_CLASS(SceneObject);

}  // namespace kiln
