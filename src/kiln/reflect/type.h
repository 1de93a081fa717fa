/*
 * Builds a constant table of kind, size and operations for each C++ type, so that code without
 * templates can handle values it knows only by address. TypeOf returns kType, which TypeMaker
 * computes at compile time: BasicType fills the common part, and the specialisations add element
 * types, class slots and container operations. Storage separately chooses how a parameter or
 * result is held. The operations cast void* without a check, so an address must belong to exactly
 * the type described, and copy and move need an object that is already constructed.
 */
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kiln/object/event.h"
#include "kiln/reflect/fwd.h"

namespace kiln {

class Routine;

enum class Kind : uint8_t {
  kBool,
  kInteger,
  kFloat,
  kEnum,
  kString,
  kStruct,    ///< A described class held by value, and so copied whenever it is passed.
  kRef,       ///< Ref<T>
  kShared,    ///< std::shared_ptr<T>
  kList,      ///< std::vector<T>
  kMap,       ///< std::map, std::unordered_map or OrderedMap
  kOptional,  ///< std::optional<T>
  kCallback,
  kEvent,
  kRoutine,
  kClass,  ///< const ClassInfo*
  kValue,  ///< Value: anything
};

/// Elements are copied in and out, so no address outlives a change to its container.
struct ListOperations {
  // Indexes are not checked, so they must be below `size`.
  size_t (*size)(const void* list);
  void (*resize)(void* list, size_t size);
  void (*get)(const void* list, size_t index, void* element);
  void (*set)(void* list, size_t index, void* element);  ///< Moves from `element`.
};

// `find` answers null for a missing key, while `insert` adds a default value for it and keeps an
// existing one. Both return addresses inside the map, and a visitor must not add or erase entries
// while forEach runs.
struct MapOperations {
  using Visitor = std::function<void(const void* key, void* mapped)>;

  size_t (*size)(const void* map);
  void* (*find)(void* map, const void* key);
  void* (*insert)(void* map, const void* key);
  void (*erase)(void* map, const void* key);
  void (*forEach)(void* map, const Visitor& visit);
};

// `find` answers null when the optional is empty. `emplace` destroys the old content and returns a
// fresh default value.
struct OptionalOperations {
  void* (*find)(void* optional);
  void* (*emplace)(void* optional);
};

// `get` shares ownership with the pointer it reads. `set` casts back without a check, so the
// object must be of the class in the Type's classSlot.
struct SharedOperations {
  std::shared_ptr<void> (*get)(const void* pointer);
  void (*set)(void* pointer, std::shared_ptr<void> object);
};

/// A C++ type, as data. The JSON reader, the copier and the Lua bindings are plain functions over these, so describing
/// a member instantiates next to nothing. There is one Type for each C++ type: compare their addresses.
struct Type {
  Kind kind;
  bool isSigned = false;
  uint32_t size = 0;

  // Expects raw memory of `size` bytes, aligned as for a pointer.
  void (*construct)(void* at) = nullptr;
  void (*destroy)(void* at) = nullptr;  ///< Null when there is nothing to do.
  // This and `move` assign, and stay null for a type without that assignment.
  void (*copy)(void* to, const void* from) = nullptr;
  void (*move)(void* to, void* from) = nullptr;

  const ClassInfo* const* classSlot = nullptr;  ///< Of an enumeration, a struct, or what a pointer names.
  // Stays null for a callback that returns void.
  const Type* element = nullptr;                ///< Of a container; a callback's result.
  const Type* key = nullptr;
  std::span<const Type* const> parameters;  ///< Of a callback or an event.

  const ListOperations* list = nullptr;
  const MapOperations* map = nullptr;
  const OptionalOperations* optional = nullptr;
  const SharedOperations* shared = nullptr;

  /// Throws when nobody has described the class.
  const ClassInfo& GetClass() const;

  /// What an author would call it: "number", "list of Sprite".
  std::string Name() const;

  // For kInteger and kEnum. Writing answers false for a number that the type cannot hold.
  int64_t ReadInteger(const void* from) const;
  bool WriteInteger(void* to, int64_t number) const;

  // For kFloat.
  double ReadFloat(const void* from) const {
    return size == sizeof(float) ? *static_cast<const float*>(from) : *static_cast<const double*>(from);
  }
  void WriteFloat(void* to, double number) const {
    if (size == sizeof(float)) {
      *static_cast<float*>(to) = static_cast<float>(number);
    } else {
      *static_cast<double*>(to) = number;
    }
  }
};

namespace detail {

template <class T>
struct TypeMaker;

// An inline variable is one object in the whole program, which is what makes the address usable as
// the type's identity.
template <class T>
inline constexpr Type kType = TypeMaker<T>::Make();

template <class T>
inline constexpr bool kIsEntity = std::is_base_of_v<Entity, T>;

// How a parameter or a result of C++ type T is held while it crosses to or from a script.
template <class T>
struct Storage {
  using type = T;
};
template <class T>
requires std::is_class_v<T> && kIsEntity<T>
struct Storage<T> {
  using type = Ref<T>;
};
template <class T>
requires std::is_class_v<T> && kIsEntity<T>
struct Storage<T*> {
  using type = Ref<std::remove_const_t<T>>;
};
// The held string owns its text, so it does not depend on how long the C++ pointer stays valid.
template <>
struct Storage<const char*> {
  using type = std::string;
};
template <>
struct Storage<std::string_view> {
  using type = std::string;
};

// decay strips references and const first, so for an entity class Sprite, `const Sprite&`,
// `Sprite&` and `Sprite*` are all held as Ref<Sprite>.
template <class T>
using Stored = typename Storage<std::decay_t<T>>::type;

// The address must have been a T* when it became void*. One made from a base or derived pointer is
// not adjusted here.
template <class T>
T& As(void* address) {
  return *static_cast<T*>(address);
}

template <class T>
const T& As(const void* address) {
  return *static_cast<const T*>(address);
}

template <class T>
constexpr Type BasicType(Kind kind) {
  static_assert(alignof(T) <= alignof(void*), "a script cannot hold an over-aligned type");
  Type type{.kind = kind, .size = sizeof(T)};
  // T() value-initialises, so numbers start at 0, bools at false and pointers at null.
  type.construct = [](void* at) { new (at) T(); };
  if constexpr (!std::is_trivially_destructible_v<T>) type.destroy = [](void* at) { As<T>(at).~T(); };
  if constexpr (std::is_copy_assignable_v<T>) type.copy = [](void* to, const void* from) { As<T>(to) = As<T>(from); };
  if constexpr (std::is_move_assignable_v<T>) {
    type.move = [](void* to, void* from) { As<T>(to) = std::move(As<T>(from)); };
  }
  return type;
}

template <class T>
struct TypeMaker {
  static constexpr Type Make() {
    // The order matters: bool is also an integral type, and Value and Routine would otherwise fall
    // through to the struct case.
    if constexpr (std::is_same_v<T, bool>) {
      return BasicType<T>(Kind::kBool);
    } else if constexpr (std::is_integral_v<T>) {
      Type type = BasicType<T>(Kind::kInteger);
      type.isSigned = std::is_signed_v<T>;
      return type;
    } else if constexpr (std::is_floating_point_v<T>) {
      return BasicType<T>(Kind::kFloat);
    } else if constexpr (std::is_enum_v<T>) {
      Type type = BasicType<T>(Kind::kEnum);
      type.isSigned = std::is_signed_v<std::underlying_type_t<T>>;
      // The slot's address is stored and not its content, because the slot is filled at startup,
      // after this constant was computed.
      type.classSlot = &classSlot<T>;
      return type;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return BasicType<T>(Kind::kString);
    } else if constexpr (std::is_same_v<T, const ClassInfo*>) {
      return BasicType<T>(Kind::kClass);
    } else if constexpr (std::is_same_v<T, Value>) {
      return BasicType<T>(Kind::kValue);
    } else if constexpr (std::is_same_v<T, Routine>) {
      return BasicType<T>(Kind::kRoutine);
    } else {
      // Raw pointers other than `const ClassInfo*` also arrive here and are rejected, since they
      // are not classes.
      static_assert(std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                    "this type cannot be passed by value: use a Ref or a std::shared_ptr");
      Type type = BasicType<T>(Kind::kStruct);
      type.classSlot = &classSlot<T>;
      return type;
    }
  }
};

template <class T>
struct TypeMaker<Ref<T>> {
  static constexpr Type Make() {
    // Handle's operations serve every Ref<T>, which saves instantiating them for each class.
    // Ref<T> must therefore be usable as a bare Handle, with no state of its own.
    Type type = BasicType<Handle>(Kind::kRef);
    type.classSlot = &classSlot<T>;
    return type;
  }
};

template <class T>
struct TypeMaker<std::shared_ptr<T>> {
  using Pointer = std::shared_ptr<T>;
  // The aliasing constructor keeps the original owner while the address becomes void*. The C-style
  // cast also drops const, which std::shared_ptr<const T> needs.
  static constexpr SharedOperations kOperations{
      [](const void* p) { return std::shared_ptr<void>(As<Pointer>(p), (void*)As<Pointer>(p).get()); },
      [](void* p, std::shared_ptr<void> object) { As<Pointer>(p) = std::static_pointer_cast<T>(std::move(object)); }};

  static constexpr Type Make() {
    Type type = BasicType<Pointer>(Kind::kShared);
    // Const is dropped so that a pointer to const T names the same description as a pointer to T.
    type.classSlot = &classSlot<std::remove_const_t<T>>;
    type.shared = &kOperations;
    return type;
  }
};

template <class T>
struct TypeMaker<std::vector<T>> {
  using List = std::vector<T>;
  // Copying elements through operator[] also suits std::vector<bool>, whose elements have no
  // address of their own.
  static constexpr ListOperations kOperations{
      [](const void* list) { return As<List>(list).size(); },
      [](void* list, size_t size) { As<List>(list).resize(size); },
      [](const void* list, size_t index, void* element) { As<T>(element) = As<List>(list)[index]; },
      [](void* list, size_t index, void* element) { As<List>(list)[index] = std::move(As<T>(element)); }};

  static constexpr Type Make() {
    Type type = BasicType<List>(Kind::kList);
    type.element = &kType<T>;
    type.list = &kOperations;
    return type;
  }
};

// Takes a class with a mapped_type, so another map type needs no specialisation if it offers size,
// find, end, erase, operator[] and iteration over pairs.
template <class Map>
requires requires { typename Map::mapped_type; }
struct TypeMaker<Map> {
  using Key = typename Map::key_type;
  // `insert` relies on operator[], so the mapped type must be default constructible.
  static constexpr MapOperations kOperations{
      [](const void* map) { return As<Map>(map).size(); },
      [](void* map, const void* key) -> void* {
        const auto found = As<Map>(map).find(As<Key>(key));
        return found == As<Map>(map).end() ? nullptr : &found->second;
      },
      [](void* map, const void* key) -> void* { return &As<Map>(map)[As<Key>(key)]; },
      [](void* map, const void* key) { As<Map>(map).erase(As<Key>(key)); },
      [](void* map, const MapOperations::Visitor& visit) {
        for (auto& entry : As<Map>(map)) visit(&entry.first, &entry.second);
      }};

  static constexpr Type Make() {
    Type type = BasicType<Map>(Kind::kMap);
    type.key = &kType<Key>;
    type.element = &kType<typename Map::mapped_type>;
    type.map = &kOperations;
    return type;
  }
};

template <class T>
struct TypeMaker<std::optional<T>> {
  using Optional = std::optional<T>;
  static constexpr OptionalOperations kOperations{
      [](void* optional) -> void* { return As<Optional>(optional) ? &*As<Optional>(optional) : nullptr; },
      [](void* optional) -> void* { return &As<Optional>(optional).emplace(); }};

  static constexpr Type Make() {
    Type type = BasicType<Optional>(Kind::kOptional);
    type.element = &kType<T>;
    type.optional = &kOperations;
    return type;
  }
};

// The trailing null keeps the array from being empty when there are no Args, which C++ forbids.
// The spans below count sizeof...(Args), so they leave it out.
template <class... Args>
inline constexpr const Type* kTypes[] = {&kType<std::remove_cvref_t<Args>>..., nullptr};

template <class Result, class... Args>
struct TypeMaker<Callback<Result(Args...)>> {
  static constexpr Type Make() {
    // The value is built, copied and destroyed as a CallbackBase, so Callback must not add state
    // of its own. The signature survives only in `parameters` and `element`.
    Type type = BasicType<CallbackBase>(Kind::kCallback);
    type.parameters = {kTypes<Args...>, sizeof...(Args)};
    if constexpr (!std::is_void_v<Result>) type.element = &kType<Result>;
    return type;
  }
};

template <class... Args>
struct TypeMaker<Event<Args...>> {
  static constexpr Type Make() {
    // As with callbacks, the operations are those of the base, and the argument types are kept as
    // data.
    Type type = BasicType<EventBase>(Kind::kEvent);
    type.parameters = {kTypes<Args...>, sizeof...(Args)};
    return type;
  }
};

}  // namespace detail

template <class T>
constexpr const Type& TypeOf() {
  return detail::kType<T>;
}

}  // namespace kiln
