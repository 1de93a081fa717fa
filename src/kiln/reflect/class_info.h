#pragma once

#include <cstddef>
#include <cstring>
#include <list>
#include <map>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "kiln/reflect/value.h"

// What a member takes part in. They are global so that a description reads the same in any namespace.
inline constexpr unsigned kSaved = 1;     ///< Read from scenes and records, written to records, copied with its object.
inline constexpr unsigned kScript = 2;    ///< Exported to Lua.
inline constexpr unsigned kMessage = 4;   ///< A method that a message or a delayed call can reach by name.
inline constexpr unsigned kReadOnly = 8;  ///< A field that scripts cannot assign.
inline constexpr unsigned kNotNil = 16;   ///< A shared record that scripts may replace, but not with nil.
/// A setting of a component: read from its scene and open to scripts, the flags most members take.
inline constexpr unsigned kSetting = kSaved | kScript;

namespace kiln {

/// The bytes of a pointer to a function or a member, for the thunk that knows its type.
class ErasedPointer {
 public:
  ErasedPointer() = default;

  template <class Pointer>
  explicit ErasedPointer(Pointer pointer) {
    static_assert(sizeof pointer <= sizeof bytes_);
    std::memcpy(bytes_, &pointer, sizeof pointer);
  }

  template <class Pointer>
  Pointer As() const {
    Pointer pointer;
    std::memcpy(&pointer, bytes_, sizeof pointer);
    return pointer;
  }

 private:
  alignas(void*) std::byte bytes_[2 * sizeof(void*)]{};
};

/// How a script hands over a reference parameter that is not const, and gets it back.
enum class ReferenceKind {
  kOutput,         ///< Not given: the call fills it, and the script gets it after the result.
  kInOut,          ///< Given, and got back after the result, as the call left it.
  kChangedInPlace  ///< Given; a table or an object that the script passed holds what the call left in it.
};

struct Parameter {
  const Type* type;
  bool isInput;
  bool isOutput;
  bool isRequired;           ///< A pointer that may not be null, since the function takes a reference.
  bool isReference = false;  ///< A reference that is not const, to something other than an object.
  bool isChangedInPlace = false;
};

struct Function {
  using Thunk = void (*)(const ErasedPointer& target, void* self, void* const* arguments, void* result);

  /// For a function of plain numbers only: takes the arguments as doubles, each already checked to fit its parameter,
  /// and gives the result as one. Bindings may call it in place of the Thunk, to skip making the values.
  using NumericThunk = double (*)(const ErasedPointer& target, void* self, const double* arguments);

  /// Each argument, and the result, is the address of an initialised value of its type. Arguments may be moved from.
  void Invoke(void* self, void* const* arguments, void* resultAddress) const {
    thunk(target, self, arguments, resultAddress);
  }

  Thunk thunk = nullptr;
  ErasedPointer target;
  const Type* result = nullptr;  ///< Null for none.
  std::vector<Parameter> parameters;
  std::vector<std::optional<Value>> defaults;  ///< Empty, or one for each parameter.
  bool hasOutputs = false;                     ///< Whether a parameter is an output, so callers need not look.
  NumericThunk numericThunk = nullptr;
  std::vector<std::string> parameterNames;  ///< Empty, or one for each parameter, outputs too.
  bool isNeverNil = false;                  ///< Its result, a handle or a shared pointer, is never nil.
  /// It answers an instance of the class that its class parameter names (or nil, or a list of them).
  bool givesTheClassAsked = false;
};

struct Member {
  enum class Form { kField, kProperty, kMethod, kConstant };

  /// Of a field. `self` is an instance of `owner`, or null for a static member.
  void* AddressIn(void* self) const { return locate(location, self); }

  /// Copy a field or a property out and in. Set may move from `value`.
  void Get(void* self, void* value) const;
  void Set(void* self, void* value) const;
  bool IsWritable() const;

  /// "Class.member", for messages.
  std::string FullName() const;

  std::string name;
  Form form = Form::kField;
  unsigned flags = 0;
  bool isStatic = false;
  const ClassInfo* owner = nullptr;
  const Type* type = nullptr;

  void* (*locate)(const ErasedPointer& location, void* self) = nullptr;
  ErasedPointer location;
  Function getter, setter;
  std::vector<Function> overloads;
  Value constant;
};

/// An object of a described class.
struct Instance {
  static Instance Of(Entity& entity);

  /// Its address as an instance of `base`; null when it is not one.
  void* As(const ClassInfo& base) const;

  /// The same object under its real class, where that is described.
  Instance MostDerived() const;

  const ClassInfo* type = nullptr;
  void* address = nullptr;
};

/// Everything that a Describe said about a class, an enumeration or a namespace.
struct ClassInfo {
  enum class Category { kRecord, kEntity, kEnum, kOpenEnum, kNamespace };

  bool IsA(const ClassInfo& other) const;

  /// Its own member of that name, or else the nearest base's.
  const Member* Find(std::string_view memberName) const;

  /// Calls `visit` for each kSaved member, those of the bases first.
  void ForEachSaved(const std::function<void(const Member&)>& visit) const;

  /// For an enumeration: whether `number` may be given for it, and its name ("" when it has none).
  bool Allows(int64_t number) const;
  std::string_view NameOf(int64_t number) const;

  std::string name;
  std::string summary;  ///< One line for an author: what it is for.
  Category category = Category::kNamespace;
  bool isExported = false;
  const ClassInfo* base = nullptr;
  std::list<Member> members;
  std::map<std::string, Member*, std::less<>> membersByName;
  Member constructor;
  std::vector<Function> conversions;

  // Each is null where it does not apply.
  void* (*toBase)(void* self) = nullptr;
  void* (*fromEntity)(Entity* entity) = nullptr;
  Entity* (*createEntity)() = nullptr;
  std::shared_ptr<void> (*createShared)() = nullptr;
  const std::type_info& (*identify)(void*& self) = nullptr;  ///< Also moves `self` to the whole object.
  const Type* sharedType = nullptr;
  const std::type_info* cppType = nullptr;
};

/// Null when no class has that name.
const ClassInfo* FindClass(std::string_view name);

/// Every class, enumeration and namespace, by name.
std::span<const ClassInfo* const> AllClasses();

namespace detail {

/// Runs every Describe, the first time.
void DescribeAllClasses();

}  // namespace detail

/// Throws when `T` has no KILN_CLASS.
template <class T>
const ClassInfo& ClassOf() {
  return Type{.kind = Kind::kStruct, .classSlot = &detail::classSlot<T>}.GetClass();
}

/// The name that KILN_ENUM gave an enumerator, or else its number.
template <class Enum>
std::string NameOf(Enum value) {
  const std::string_view name = ClassOf<Enum>().NameOf(static_cast<int64_t>(value));
  return name.empty() ? std::to_string(static_cast<int64_t>(value)) : std::string(name);
}

}  // namespace kiln
