#pragma once

#include "kiln/reflect/type.h"

namespace kiln {

/// A value of any described type, or nothing: a message's argument, a default, "any object" in a field. Copies share
/// the content, which does not change once it is filled in.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}

  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, Value>) Value(T&& content) : Value(Blank(TypeOf<detail::Stored<T>>())) {
    detail::As<detail::Stored<T>>(Data()) = detail::Stored<T>(std::forward<T>(content));
  }

  /// A default-initialised `type`, to be filled in through Data().
  static Value Blank(const Type& type);
  static Value CopyOf(const Type& type, const void* content);

  /// Null for nothing.
  const Type* GetType() const { return type_; }
  void* Data() const { return content_.get(); }

  /// False for nothing, a null pointer or a destroyed entity. Says nothing about a boolean's truth.
  bool HasValue() const;

  /// Assigns to a `type` at `target` when that loses nothing: numbers of another width, pointers of a related class,
  /// nothing as a null pointer, and the conversions that a class declares.
  bool ConvertTo(const Type& type, void* target) const;

  template <class T>
  std::optional<T> To() const {
    T result{};
    if (!ConvertTo(TypeOf<T>(), &result)) return std::nullopt;
    return result;
  }

  /// As To, with a default-initialised `T` for a value of another type: the way to ask for a pointer.
  template <class T>
  T As() const {
    return To<T>().value_or(T{});
  }

 private:
  const Type* type_ = nullptr;
  std::shared_ptr<void> content_;
};

}  // namespace kiln
