#pragma once

#include "kiln/reflect/function.h"
#include "kiln/system/error.h"
#include "kiln/system/service.h"

namespace kiln {
namespace detail {

/// The half of Class<T> that does not depend on T.
class ClassBuilder {
 protected:
  using Locator = void* (*)(const ErasedPointer&, void*);

  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  void AddField(std::string_view name, unsigned flags, bool isStatic, const Type& type, Locator locate,
                ErasedPointer location);
  void AddProperty(std::string_view name, unsigned flags, bool isStatic, Function getter, Function setter);
  void AddMethod(std::string_view name, unsigned flags, bool isStatic, Function function);
  void AddConstant(std::string_view name, Value value);
  void AddConstructor(Function function);
  void AddConversion(Function function);
  void SetDefaults(std::initializer_list<Value> values);
  void SetReferences(std::initializer_list<ReferenceKind> kinds);
  void SetNames(std::initializer_list<std::string_view> names);
  void SetNeverNil();
  void SetGivesTheClassAsked();

  ClassInfo& info_;

 private:
  Member& Add(std::string_view name, Member::Form form, unsigned flags, bool isStatic);

  Function* latest_ = nullptr;
};

}  // namespace detail

/// What a class's Describe lists its members on. The one list drives scenes and templates, copying, messages, JSON
/// records and Lua. Members are exported to scripts unless their flags say otherwise.
///
/// A function may be a pointer to a member, a plain function or a lambda that captures nothing; as a method, the last
/// two take the instance first. Of its parameters,
///  - a Ref, pointer, shared_ptr, optional or Callback may be nil;
///  - a reference to an entity, or to a polymorphic or unmovable class, must be given;
///  - any other reference that is not const is an output, which a script gets after the result, unless References
///    says otherwise.
template <class T>
class Class : private detail::ClassBuilder {
 public:
  explicit Class(ClassInfo& info) : ClassBuilder(info) {}

  /// Inherits the members of a described base. Deriving straight from Component or Asset needs no mention.
  template <class B>
  Class& Base() {
    info_.base = detail::classSlot<B>;
    if (!info_.base) throw Error("the base of {} has no KILN_CLASS", info_.name);
    info_.toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
    return *this;
  }

  /// One line for an author, which the Lua annotations show with the class.
  Class& Summary(std::string_view line) {
    info_.summary = line;
    return *this;
  }

  /// The names of the parameters of the function just listed, outputs included, for the Lua annotations.
  Class& Names(std::initializer_list<std::string_view> names) {
    SetNames(names);
    return *this;
  }

  /// The function or property just listed never gives nil, so the Lua annotations do not say that it may.
  Class& NeverNil() {
    SetNeverNil();
    return *this;
  }

  /// The function just listed answers an instance of the class that its class parameter names, so the Lua annotations
  /// make it generic: GetComponent(Camera) is a Camera.
  Class& GivesTheClassAsked() {
    SetGivesTheClassAsked();
    return *this;
  }

  /// Makes the class a global of Lua although it exports no member of its own.
  Class& Export() {
    info_.isExported = true;
    return *this;
  }

  template <class F, class B>
  Class& Field(std::string_view name, F B::*field, unsigned flags = kScript) {
    const Locator locate = [](const ErasedPointer& location, void* self) -> void* {
      return &(static_cast<T*>(self)->*location.As<F B::*>());
    };
    AddField(name, flags, false, TypeOf<F>(), locate, ErasedPointer(field));
    return *this;
  }

  template <class B, class... Args>
  Class& Event(std::string_view name, kiln::Event<Args...> B::*event, unsigned flags = kScript) {
    return Field(name, event, flags);
  }

  template <class Getter>
  Class& Property(std::string_view name, Getter getter, unsigned flags = kScript) {
    AddProperty(name, flags, false, detail::BindMethod<T>(getter), {});
    return *this;
  }

  template <class Getter, class Setter, class = std::enable_if_t<!std::is_integral_v<Setter>>>
  Class& Property(std::string_view name, Getter getter, Setter setter, unsigned flags = kScript) {
    AddProperty(name, flags, false, detail::BindMethod<T>(getter), detail::BindMethod<T>(setter));
    return *this;
  }

  /// Giving a name again adds an overload.
  template <class F>
  Class& Method(std::string_view name, F method, unsigned flags = kScript) {
    AddMethod(name, flags, false, detail::BindMethod<T>(method));
    return *this;
  }

  /// A static function. One named like a Lua metamethod ("__add", "__eq", "__tostring") is that operator.
  template <class F>
  Class& Static(std::string_view name, F function, unsigned flags = kScript) {
    AddMethod(name, flags, true, detail::BindStatic(function));
    return *this;
  }

  /// A static field or event that lives in `Service<State>()`.
  template <class F, class State>
  Class& StaticField(std::string_view name, F State::*field, unsigned flags = kScript) {
    const Locator locate = [](const ErasedPointer& location, void*) -> void* {
      return &(Service<State>().*location.As<F State::*>());
    };
    AddField(name, flags, true, TypeOf<F>(), locate, ErasedPointer(field));
    return *this;
  }

  /// A static field or event that a function leads to.
  template <class F>
  Class& StaticField(std::string_view name, F& (*find)(), unsigned flags = kScript) {
    const Locator locate = [](const ErasedPointer& location, void*) -> void* { return &location.As<F& (*)()>()(); };
    AddField(name, flags, true, TypeOf<F>(), locate, ErasedPointer(find));
    return *this;
  }

  template <class Getter>
  Class& StaticProperty(std::string_view name, Getter getter) {
    AddProperty(name, kScript, true, detail::BindStatic(getter), {});
    return *this;
  }

  template <class Getter, class Setter>
  Class& StaticProperty(std::string_view name, Getter getter, Setter setter) {
    AddProperty(name, kScript, true, detail::BindStatic(getter), detail::BindStatic(setter));
    return *this;
  }

  Class& Constant(std::string_view name, Value value) {
    AddConstant(name, std::move(value));
    return *this;
  }

  /// Lets a script call the class to get a shared instance made from `Args`.
  template <class... Args>
  Class& Constructor() {
    return Constructor([](Args... args) { return std::make_shared<T>(std::forward<Args>(args)...); });
  }

  /// Lets a script call the class to get what `make` returns.
  template <class F>
  Class& Constructor(F make) {
    AddConstructor(detail::BindStatic(make));
    return *this;
  }

  /// Lets the one parameter of `convert` stand wherever this struct is wanted.
  template <class F>
  Class& ConvertsFrom(F convert) {
    AddConversion(detail::BindStatic(convert));
    return *this;
  }

  /// How scripts hand over the references that are not const of the function just listed, in their order; one not
  /// named is an output. Comes before Defaults, since it may make an input of an output.
  Class& References(std::initializer_list<ReferenceKind> kinds) {
    SetReferences(kinds);
    return *this;
  }

  /// Defaults for the last inputs of the function just listed.
  template <class... Values>
  Class& Defaults(Values... values) {
    SetDefaults({Value(std::move(values))...});
    return *this;
  }
};

namespace detail {

/// Enters a class under the last word of `name`. Its `describe` runs when any class is first needed.
ClassInfo& Register(std::string_view name, std::function<void(ClassInfo&)> describe);

template <class T>
bool RegisterClass(std::string_view name, void (*describe)(Class<T>&)) {
  ClassInfo& info = Register(name, [describe](ClassInfo& described) {
    Class<T> c(described);
    if constexpr (requires { typename T::DescribedRoot; }) {
      if constexpr (!std::is_same_v<T, typename T::DescribedRoot>) c.template Base<typename T::DescribedRoot>();
    }
    describe(c);
  });
  classSlot<T> = &info;
  info.cppType = &typeid(T);
  info.category = kIsEntity<T> ? ClassInfo::Category::kEntity : ClassInfo::Category::kRecord;
  if constexpr (kIsEntity<T>) {
    info.fromEntity = [](Entity* entity) -> void* { return static_cast<T*>(entity); };
    if constexpr (std::is_default_constructible_v<T>) info.createEntity = []() -> Entity* { return new T(); };
  } else {
    info.sharedType = &TypeOf<std::shared_ptr<T>>();
    if constexpr (std::is_default_constructible_v<T>) {
      info.createShared = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    if constexpr (std::is_polymorphic_v<T>) {
      info.identify = [](void*& self) -> const std::type_info& {
        T& object = As<T>(self);
        self = dynamic_cast<void*>(&object);
        return typeid(object);
      };
    }
  }
  return true;
}

bool RegisterNamespace(std::string_view name, void (*describe)(Namespace&));

/// `names` is the comma-separated source text of `values`.
const ClassInfo* RegisterEnum(std::string_view name, bool isOpen, std::string_view names, std::vector<Value> values);

template <class Enum>
bool RegisterEnum(std::string_view name, bool isOpen, std::string_view names, std::initializer_list<Enum> values) {
  classSlot<Enum> = RegisterEnum(name, isOpen, names, std::vector<Value>(values.begin(), values.end()));
  return true;
}

}  // namespace detail
}  // namespace kiln

#define KILN_JOIN_(a, b) a##b
#define KILN_JOIN(a, b) KILN_JOIN_(a, b)

/// Evaluates an expression before main, for its effect.
#define KILN_AT_START [[maybe_unused]] static const bool KILN_JOIN(kilnRegistered, __COUNTER__) =

/// Registers a class by its `static void Describe(Class<T>&)`. Goes at the foot of the class's source file.
#define KILN_CLASS(T) KILN_CLASS_AS(#T, T)
#define KILN_CLASS_AS(name, T) KILN_AT_START ::kiln::detail::RegisterClass<T>(name, &T::Describe)

/// The same for a class that cannot have a Describe of its own.
#define KILN_CLASS_WITH(T, describe) KILN_AT_START ::kiln::detail::RegisterClass<T>(#T, describe)

/// Adds what `void describe(Namespace&)` lists to the table `name`. Any number of files may add to one table.
#define KILN_NAMESPACE(name, describe) KILN_AT_START ::kiln::detail::RegisterNamespace(#name, describe)

/// Registers an enumeration and its enumerators; kLoop is known to scenes and scripts as Loop. They can give no other
/// number, unless the enumeration is open, as flags and protocol codes are.
#define KILN_ENUM(E, ...) KILN_ENUM_(#E, E, false, __VA_ARGS__)
#define KILN_ENUM_AS(name, E, ...) KILN_ENUM_(name, E, false, __VA_ARGS__)
#define KILN_OPEN_ENUM(E, ...) KILN_ENUM_(#E, E, true, __VA_ARGS__)
#define KILN_ENUM_(name, E, isOpen, ...)                                               \
  KILN_AT_START[] {                                                                    \
    using enum E;                                                                      \
    return ::kiln::detail::RegisterEnum<E>(name, isOpen, #__VA_ARGS__, {__VA_ARGS__}); \
  }                                                                                    \
  ()
