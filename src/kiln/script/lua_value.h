#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "kiln/reflect/value.h"

namespace kiln {

namespace lua {
struct Anchor;
}

/// A value that lives in a Lua environment, usually a table or a function. Once the environment has closed it is nil:
/// reading gives nil, and writing and calling do nothing. A script's error is thrown as an Error with its stack trace.
///
/// As a described field or parameter it takes whatever the script gives.
class LuaValue {
 public:
  LuaValue() = default;
  explicit LuaValue(std::shared_ptr<lua::Anchor> anchor) : anchor_(std::move(anchor)) {}

  /// Whether it is anything but nil.
  explicit operator bool() const;
  bool IsTable() const;
  bool IsFunction() const;

  /// Index it as a script would, metatables and all.
  LuaValue Get(const Value& key) const;
  void Set(const Value& key, const Value& value) const;
  void SetMetatable(const LuaValue& metatable) const;

  /// Gives all of the results.
  std::vector<LuaValue> Call(std::initializer_list<Value> arguments = {}) const;

  /// As it would arrive in a parameter of type `T`, or a default `T` when it would be refused. For a function called
  /// often, take a Callback: calling that allocates nothing.
  template <class T>
  T As() const {
    T result{};
    return ConvertTo(TypeOf<T>(), &result) ? std::move(result) : T{};
  }

  bool ConvertTo(const Type& type, void* target) const;

  const lua::Anchor* GetAnchor() const { return anchor_.get(); }

  static void Describe(Class<LuaValue>&) {}

 private:
  std::shared_ptr<lua::Anchor> anchor_;
};

}  // namespace kiln
