/*
 * Copies an object tree in the dormant scene and then wakes it by giving it a parent or the active
 * scene. TreeCopier builds the whole shape first and copies saved members second, re-pointing
 * references that lead into the tree. Waking comes last, so that components are created with their
 * members and place already set. If copying fails, the half-made copy is destroyed.
 */
#include "kiln/object/instantiate.h"

#include <unordered_map>

#include "kiln/assets/asset.h"
#include "kiln/object/world.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

using detail::As;

// Serves one copy: its tables match originals to copies and are not cleared between calls of Copy.
class TreeCopier {
 public:
  /// Makes every object and component first, so that any reference between them can be re-pointed.
  void Copy(SceneObject& original, SceneObject& copy) {
    CopyShape(original, copy);
    for (const auto& [from, to] : pairs_) CopyMembers(Instance::Of(*from), Instance::Of(*to));
  }

 private:
  void CopyShape(SceneObject& original, SceneObject& copy) {
    Pair(original, copy);
    Pair(original.GetTransform(), copy.GetTransform());
    // The first component is skipped because the new object already has its transform, which is
    // paired above.
    for (Component* component : original.ComponentSpan().subspan(1)) {
      // A component whose class has no createEntity is left out of the copy, and a reference to it
      // still names the original.
      if (component->GetClass().createEntity) Pair(*component, *copy.AddComponent(component->GetClass()));
    }
    for (const Transform* child : original.GetTransform().ChildSpan()) {
      CopyShape(child->Object(), *SceneObject::Create({}, copy.GetTransform()));
    }
  }

  void Pair(Entity& original, Entity& copy) {
    pairs_.emplace_back(&original, &copy);
    entities_[original.GetHandle().Id()] = copy.GetHandle();
  }

  void CopyMembers(Instance from, Instance to) {
    from.type->ForEachSaved([&](const Member& member) {
      // Members pass through a temporary, so references are re-pointed there before the copy's
      // setter sees them.
      const Value value = Value::Blank(*member.type);
      member.Get(from.As(*member.owner), value.Data());
      Repoint(*member.type, value.Data());
      member.Set(to.As(*member.owner), value.Data());
    });
  }

  // Relies on the order of Kind: one that can hold a reference must not come before kStruct, or
  // lists of it are not re-pointed.
  static bool MayRefer(const Type& type) { return type.kind >= Kind::kStruct; }

  void Repoint(const Type& type, void* value) {
    switch (type.kind) {
      case Kind::kRef:
        // A reference to something outside the tree is not in the table and stays as it is.
        if (const auto copy = entities_.find(As<Handle>(value).Id()); copy != entities_.end()) {
          As<Handle>(value) = copy->second;
        }
        break;
      case Kind::kStruct:
        type.GetClass().ForEachSaved([&](const Member& member) {
          // Re-pointing writes straight into the struct, which needs a member with an address.
          if (member.form != Member::Form::kField) return;
          Repoint(*member.type, member.AddressIn(Instance{&type.GetClass(), value}.As(*member.owner)));
        });
        break;
      case Kind::kShared:
        CopyRecord(type, value);
        break;
      case Kind::kList:
        if (MayRefer(*type.element)) RepointList(type, value);
        break;
      case Kind::kMap:
        type.map->forEach(value, [&](const void*, void* mapped) { Repoint(*type.element, mapped); });
        break;
      case Kind::kOptional:
        if (void* content = type.optional->find(value)) Repoint(*type.element, content);
        break;
      case Kind::kValue:
        if (Value& any = As<Value>(value); any.HasValue()) {
          // The content is copied first, so that re-pointing works on the new content.
          any = Value::CopyOf(*any.GetType(), any.Data());
          Repoint(*any.GetType(), any.Data());
        }
        break;
      default:
        break;
    }
  }

  void RepointList(const Type& type, void* list) {
    const Value element = Value::Blank(*type.element);
    for (size_t i = 0; i < type.list->size(list); ++i) {
      // Elements are taken out, re-pointed and put back, since the list is reached through its get
      // and set.
      type.list->get(list, i, element.Data());
      Repoint(*type.element, element.Data());
      type.list->set(list, i, element.Data());
    }
  }

  /// Assets are shared between copies; a plain record belongs to its component and is copied with it.
  void CopyRecord(const Type& type, void* pointer) {
    const std::shared_ptr<void> shared = type.shared->get(pointer);
    const Instance original = Instance{&type.GetClass(), shared.get()}.MostDerived();
    if (!shared || !original.type->createShared || original.type->IsA(ClassOf<Asset>())) return;

    // Two fields that share one record also share its copy. The entry is filled before the members
    // are copied, so a record that leads back to itself finds its copy instead of recursing
    // without end.
    const auto [entry, isNew] = records_.try_emplace(shared);
    if (isNew) entry->second = original.type->createShared();
    const std::shared_ptr<void> record = entry->second;
    const Instance copy{original.type, record.get()};
    if (isNew) CopyMembers(original, copy);
    // The pointer owns the whole record but points at the part of it that has the declared class.
    type.shared->set(pointer, {record, copy.As(type.GetClass())});
  }

  std::vector<std::pair<Entity*, Entity*>> pairs_;
  std::unordered_map<uint64_t, Handle> entities_;
  std::unordered_map<std::shared_ptr<void>, std::shared_ptr<void>> records_;
};

Ref<SceneObject> Awaken(Ref<SceneObject> copy, Ref<Transform> parent, bool keepWorldPlace) {
  // A parent that has been destroyed tests false, so the copy then goes to the active scene.
  if (parent) {
    copy->GetTransform().SetParent(parent, keepWorldPlace);
  } else {
    copy->MoveTo(Service<detail::World>().active);
  }
  return copy;
}

}  // namespace

Ref<SceneObject> CreateDormant(std::string name) {
  return SceneObject::CreateIn(Service<detail::World>().dormant, std::move(name));
}

Ref<SceneObject> CopyDormant(const SceneObject& original) {
  const Ref<SceneObject> copy = CreateDormant({});
  try {
    TreeCopier().Copy(const_cast<SceneObject&>(original), *copy);
  } catch (const std::exception&) {
    // Without this a partly filled copy would stay behind in the dormant scene.
    copy->DestroyNow();
    throw;
  }
  return copy;
}

Ref<SceneObject> Instantiate(const SceneObject& original, Ref<Transform> parent) {
  return Awaken(CopyDormant(original), parent, false);
}

Ref<SceneObject> Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Ref<Transform> parent) {
  const Ref<SceneObject> copy = CopyDormant(original);
  copy->GetTransform().SetPosition(position);
  copy->GetTransform().SetRotation(rotation);
  // Passing true keeps the world place just set when the parent is attached; the other overload
  // passes false and keeps the local place.
  return Awaken(copy, parent, true);
}

}  // namespace kiln
