#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kiln/object/scene.h"
#include "kiln/object/transform.h"
#include "kiln/reflect/class_info.h"

namespace kiln {

inline constexpr int kLayerCount = 32;

/// The number of a named layer ("Default" 0, "Water" 4, "UI" 5), or -1.
int LayerFromName(std::string_view name);

/// A named node of a scene, which does whatever its components do.
///
/// Searches by type take any class a component may derive from. They go depth first, an object before its children.
class SceneObject final : public Entity {
 public:
  /// A new, active object: the last child of `parent`, or else a root of the active scene.
  static Ref<SceneObject> Create(std::string name = "SceneObject", Ref<Transform> parent = nullptr);
  static Ref<SceneObject> CreateIn(std::shared_ptr<Scene> scene, std::string name);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  bool IsInLayers(int mask) const { return (static_cast<unsigned>(mask) >> layer_ & 1) != 0; }

  Transform& GetTransform() const { return *transform_; }
  const std::shared_ptr<Scene>& GetScene() const { return transform_->Root().Object().scene_; }

  /// Makes it a root of `scene`, where it stands in the world.
  void MoveTo(std::shared_ptr<Scene> scene);

  /// Makes them all roots of `scene`, with their local places, before any of their components is told.
  static void MoveAllTo(const std::shared_ptr<Scene>& scene, const std::vector<Ref<Transform>>& transforms);

  /// Makes the whole tree that it is part of outlive scene loads.
  void KeepAcrossScenes();

  bool IsActiveSelf() const { return isActiveSelf_; }
  bool IsActiveInHierarchy() const { return isActiveInHierarchy_; }
  void SetActive(bool active);

  /// On an active object the component is created, and enabled, before this returns.
  template <class T>
  Ref<T> AddComponent() {
    return AddComponent<T>([](T&) {});
  }

  /// `setUp` runs before OnCreate, to do what a scene's fields would.
  template <class T, class SetUp>
  Ref<T> AddComponent(SetUp setUp) {
    const Ref<T> component = Attach(new T(), detail::classSlot<T>).template As<T>();
    setUp(*component);
    static_cast<Component&>(*component).Reconcile();
    return component;
  }

  /// Throws for a class that is not a component that can be made.
  Ref<Component> AddComponent(const ClassInfo& type);

  template <class T>
  Ref<T> GetComponent() const {
    return FirstOf<T>(components_);
  }

  template <class T>
  Ref<T> GetOrAddComponent() {
    const Ref<T> existing = GetComponent<T>();
    return existing ? existing : AddComponent<T>();
  }

  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    return AllOf<T>(components_);
  }

  // These three include the object itself, whether or not it is active.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    return FirstOf<T>(ComponentsBelow(includeInactive));
  }

  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    return AllOf<T>(ComponentsBelow(includeInactive));
  }

  template <class T>
  Ref<T> GetComponentInParent() const {
    const Ref<T> own = GetComponent<T>();
    return own || !transform_->parent_ ? own : transform_->parent_->Object().GetComponentInParent<T>();
  }

  Ref<Component> GetComponent(const ClassInfo& type) const;

  /// The transform first. No copy, so only for a walk that adds and destroys nothing, and calls nobody who might.
  std::span<Component* const> ComponentSpan() const { return components_; }

  /// The first active object of that name. "A/B" is a B under an A, and "/A/B" requires A to be a root.
  static Ref<SceneObject> Find(std::string_view path);

  /// Components on the active objects of every loaded scene.
  template <class T>
  static Ref<T> FindOfType() {
    return FirstOf<T>(ActiveComponents());
  }

  template <class T>
  static std::vector<Ref<T>> FindAllOfType() {
    return AllOf<T>(ActiveComponents());
  }

  /// Calls the kMessage method of that name on each of its components, enabled or not, if the object is active. What a
  /// receiver throws is logged. Returns whether there was a receiver, and logs an error when a required one is missing.
  bool SendMessage(std::string_view method, const Value& argument = {}, bool requireReceiver = true);

  /// The same for it and every active object under it.
  bool BroadcastMessage(std::string_view method, const Value& argument = {}, bool requireReceiver = true);

  /// Disables, then tears down, everything in its tree.
  void DestroyNow() override;

  static void Describe(Class<SceneObject>& c);

  std::string tag;

 private:
  friend class Component;
  friend class Transform;

  SceneObject() = default;

  template <class T>
  static Ref<T> FirstOf(const std::vector<Component*>& components) {
    for (Component* component : components) {
      if (T* match = dynamic_cast<T*>(component)) return match;
    }
    return nullptr;
  }

  template <class T>
  static std::vector<Ref<T>> AllOf(const std::vector<Component*>& components) {
    std::vector<Ref<T>> matches;
    for (Component* component : components) {
      if (T* match = dynamic_cast<T*>(component)) matches.push_back(match);
    }
    return matches;
  }

  static std::vector<Component*> ActiveComponents();
  std::vector<Component*> ComponentsBelow(bool includeInactive) const;
  void CollectComponents(bool includeInactive, std::vector<Component*>& components) const;

  /// Takes ownership. A component that is not described counts as a plain Component.
  Ref<Component> Attach(Component* component, const ClassInfo* type);

  void RefreshActivity();
  void SpreadActivity(std::vector<Component*>& affected);
  void MarkDying(std::vector<SceneObject*>& objects);
  bool Deliver(const std::vector<Component*>& receivers, std::string_view method, const Value& argument,
               bool requireReceiver) const;

  std::string name_;
  std::shared_ptr<Scene> scene_;  ///< Only of a root.
  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
  int layer_ = 0;
  bool isActiveSelf_ = true;
  bool isActiveInHierarchy_ = false;
  bool isDying_ = false;
};

/// Changes whenever any object or component comes, goes, moves in the tree, or is activated or deactivated. Whoever
/// caches a walk of the tree can keep it for as long as this stays the same.
uint64_t TreeVersion();

}  // namespace kiln
