/*
 * Keeps retired templates alive for as long as something can still lead to them, by a mark and
 * sweep over object trees. The sweep starts from the roots of the live scenes and the dormant one,
 * leaving out templates that nobody else holds. Reach then follows saved fields from tree to tree,
 * and whatever it has not reached is dropped. Add must be called for the starting trees before
 * Spread, and Includes means something only after it.
 */
#include "kiln/assets/retired_templates.h"

#include <unordered_set>

#include "kiln/object/world.h"

namespace kiln {
namespace {

struct Retired {
  std::vector<std::shared_ptr<Template>> templates;
};

/// Finds the object trees that saved fields lead to, starting from the trees that it is given.
class Reach {
 public:
  // Climbs to the root, since a reference to one node needs its whole tree. Trees already seen are
  // not queued again, so trees that refer to each other do not loop.
  void Add(const Transform& member) {
    const Transform* root = &member;
    while (const Ref<Transform> parent = root->Parent()) root = parent.Get();
    if (seen_.insert(root).second) waiting_.push_back(root);
  }

  void Spread() {
    while (!waiting_.empty()) {
      const Transform* node = waiting_.back();
      waiting_.pop_back();
      // The first component is passed over, and the hierarchy is followed through ChildSpan
      // instead. This needs at least one component on every object.
      for (Component* component : node->Object().ComponentSpan().subspan(1)) Visit(Instance::Of(*component));
      for (const Transform* child : node->ChildSpan()) waiting_.push_back(child);
    }
  }

  bool Includes(const SceneObject& root) const { return seen_.contains(&root.GetTransform()); }

 private:
  void Visit(Instance object) {
    object.type->ForEachSaved([&](const Member& member) {
      if (member.form == Member::Form::kField) return Visit(*member.type, member.AddressIn(object.As(*member.owner)));
      // A property has to be fetched through its getter into a blank value, so plain kinds are
      // ruled out before that call. This test and the one on element kinds below depend on the
      // order of the Kind enumerators.
      if (member.type->kind < Kind::kRef) return;
      const Value value = Value::Blank(*member.type);
      member.Get(object.As(*member.owner), value.Data());
      Visit(*member.type, value.Data());
    });
  }

  void Visit(const Type& type, void* value) {
    if (type.element && type.element->kind < Kind::kStruct) return;
    switch (type.kind) {
      case Kind::kRef:
        return VisitEntity(Value::CopyOf(type, value));
      case Kind::kStruct:
        return Visit({&type.GetClass(), value});
      case Kind::kShared:
        // Inserting before visiting ends rings of records. The set holds shared pointers, so a
        // record made by a getter cannot be freed during the search and its address taken by
        // another.
        if (const auto shared = type.shared->get(value); shared && records_.insert(shared).second) {
          // The field may be declared with a base class, and the derived part can have saved
          // fields too.
          Visit(Instance{&type.GetClass(), shared.get()}.MostDerived());
        }
        return;
      case Kind::kList:
        for (size_t i = 0; i < type.list->size(value); ++i) {
          const Value element = Value::Blank(*type.element);
          type.list->get(value, i, element.Data());
          Visit(*type.element, element.Data());
        }
        return;
      case Kind::kMap:
        return type.map->forEach(value, [&](const void*, void* mapped) { Visit(*type.element, mapped); });
      case Kind::kOptional:
        if (void* content = type.optional->find(value)) Visit(*type.element, content);
        return;
      case Kind::kValue:
        if (const Value& any = detail::As<Value>(value); any.HasValue()) Visit(*any.GetType(), any.Data());
        return;
      default:
        return;
    }
  }

  void VisitEntity(const Value& reference) {
    if (const auto object = reference.As<Ref<SceneObject>>()) Add(object->GetTransform());
    if (const auto component = reference.As<Ref<Component>>()) Add(component->Object().GetTransform());
  }

  std::unordered_set<const Transform*> seen_;
  std::unordered_set<std::shared_ptr<void>> records_;
  std::vector<const Transform*> waiting_;
};

}  // namespace

void RetireTemplate(std::shared_ptr<Template> retired) { Service<Retired>().templates.push_back(std::move(retired)); }

void SweepRetiredTemplates() {
  auto& templates = Service<Retired>().templates;
  if (templates.empty()) return;
  std::unordered_set<const SceneObject*> unheld;
  for (const auto& retired : templates) {
    // A count of one means that this list is the sole owner. The loop takes a reference, since a
    // copy would raise the count.
    if (retired.use_count() == 1 && retired->Root()) unheld.insert(retired->Root().Get());
  }

  Reach reach;
  auto scenes = Service<detail::World>().LiveScenes();
  scenes.push_back(Service<detail::World>().dormant);
  for (const auto& scene : scenes) {
    for (const Ref<SceneObject> root : scene->Roots()) {
      // Starting from an unheld template's own root would make it keep itself. If a scene object
      // refers to A, A to B, and C and D to each other, with none of them held, then A and B stay
      // while C and D go.
      if (!unheld.contains(root.Get())) reach.Add(root->GetTransform());
    }
  }
  reach.Spread();
  // A held template's root was a starting point in the dormant scene, so it stays. Erasing the
  // last pointer runs ~Template, which destroys the tree.
  std::erase_if(templates, [&](const auto& retired) { return !retired->Root() || !reach.Includes(*retired->Root()); });
}

}  // namespace kiln
