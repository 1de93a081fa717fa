#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace plumwick {

class JSONArray;
class JSONObject;

/// Any other object that a caller stores. It is written as its text form, quoted.
class JSONForeign {
 public:
  virtual ~JSONForeign() = default;
  virtual std::string ToString() const = 0;
};

/// A stored object that writes its own JSON text.
class JSONString : public JSONForeign {
 public:
  virtual std::optional<std::string> ToJSONString() const = 0;
};

/// One value of the JSON model, or none. Objects and arrays are shared, never copied.
class JSONValue {
 public:
  /// The null marker, which unlike no value can be stored under a key.
  struct Null {};

  JSONValue() = default;
  JSONValue(std::nullptr_t) {}
  JSONValue(Null marker) : content_(marker) {}
  JSONValue(std::string text) : content_(std::move(text)) {}
  JSONValue(const char* text) : content_(std::string(text)) {}
  JSONValue(int32_t integer) : content_(integer) {}
  JSONValue(double number) : content_(number) {}
  JSONValue(bool truth) : content_(truth) {}

  template <class T>
  JSONValue(std::shared_ptr<T> object) {
    if (object) content_ = std::move(object);
  }

  bool HasValue() const { return !std::holds_alternative<std::monostate>(content_); }

  /// True for the null marker and for no value.
  bool IsNull() const { return !HasValue() || If<Null>(); }

  /// The content if it is a `T`.
  template <class T>
  const T* If() const {
    return std::get_if<T>(&content_);
  }

  /// The JSONObject, JSONArray or JSONForeign that it holds, or null.
  template <class T>
  std::shared_ptr<T> Shared() const {
    const auto* object = If<std::shared_ptr<T>>();
    return object ? *object : nullptr;
  }

  /// The text form: text as it is, booleans as "True" and "False", objects and arrays as compact JSON.
  std::string ToString() const;

 private:
  std::variant<std::monostate, Null, std::string, int32_t, double, bool, std::shared_ptr<JSONObject>,
               std::shared_ptr<JSONArray>, std::shared_ptr<JSONForeign>>
      content_;
};

}  // namespace plumwick
