#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "kiln/reflect/fwd.h"

namespace kiln {

class Entity;

namespace detail {

struct EntitySlot {
  Entity* entity;
  uint32_t generation;
};

/// Slot 0 is never used, so the empty handle needs no test of its own.
extern EntitySlot* entitySlots;

[[noreturn]] void ThrowDeadHandle(const ClassInfo* type, bool wasSet);

}  // namespace detail

/// Names a scene object or a component without owning it. A slot's generation moves on when its entity is destroyed,
/// so a stale handle finds nothing, however often the slot is used again.
class Handle {
 public:
  Entity* Find() const {
    const detail::EntitySlot& slot = detail::entitySlots[index_];
    return slot.generation == generation_ ? slot.entity : nullptr;
  }

  /// Whether it names something that has not been destroyed.
  explicit operator bool() const { return Find() != nullptr; }

  /// Whether it ever named anything.
  bool WasSet() const { return index_ != 0; }

  /// A number that no other entity ever has.
  uint64_t Id() const { return uint64_t{generation_} << 32 | index_; }

 private:
  friend class Entity;

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// A handle to a `T`. One to something destroyed tests false, and using it throws. A plain pointer or reference taken
/// from it stays safe to touch until the frame ends; keep a Ref for anything longer.
template <class T>
class Ref : public Handle {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* entity) : Handle(entity ? entity->GetHandle() : Handle()) {}
  Ref(T& entity) : Handle(entity.GetHandle()) {}

  template <class Derived, class = std::enable_if_t<std::is_convertible_v<Derived*, T*>>>
  Ref(const Ref<Derived>& other) : Handle(other) {}

  /// Null when there is nothing.
  T* Get() const { return static_cast<T*>(Find()); }

  T* operator->() const { return &**this; }
  T& operator*() const {
    T* entity = Get();
    if (!entity) detail::ThrowDeadHandle(detail::classSlot<T>, WasSet());
    return *entity;
  }

  /// The same entity as another class; empty when it is not one.
  template <class Other>
  Ref<Other> As() const {
    return dynamic_cast<Other*>(Get());
  }

  /// Two handles are equal when they name the same entity, whether or not it still lives.
  template <class Other>
  bool operator==(const Ref<Other>& other) const {
    return Id() == other.Id();
  }
  bool operator==(const T* entity) const { return Get() == entity; }
  bool operator<(const Ref& other) const { return Id() < other.Id(); }
};

}  // namespace kiln

template <class T>
struct std::hash<kiln::Ref<T>> {
  size_t operator()(const kiln::Ref<T>& ref) const { return ref.Id(); }
};
