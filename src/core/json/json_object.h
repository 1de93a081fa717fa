#pragma once

#include <iosfwd>

#include "core/json/json_array.h"
#include "core/json/json_exception.h"
#include "core/json/map.h"

namespace plumwick {

/// A loosely typed JSON object, for replies that are read field by field. Every failure is a JSONException.
///
/// Callers rely on its quirks: true, false and null are read as text, a leading 0 means octal, and a double is written
/// in quotes. A plain record is better served by kiln/reflect/json.h.
class JSONObject {
 public:
  using Members = Map<std::string, JSONValue>;
  using Key = std::optional<std::string>;

  static constexpr JSONValue::Null kNull{};

  JSONObject() = default;

  /// Adopts the map without copying it.
  explicit JSONObject(std::shared_ptr<Members> members) { SetMap(std::move(members)); }

  /// Whatever follows the closing brace is left unread.
  explicit JSONObject(std::string_view text);
  explicit JSONObject(JSONTokener& tokener) { Read(tokener); }

  Members& GetMap() const { return *map; }
  void SetMap(std::shared_ptr<Members> members) { map = members ? std::move(members) : std::make_shared<Members>(); }

  /// Replaces the value of a key that is present. No value removes the key.
  JSONObject& Put(const Key& key, JSONValue value);

  /// Fails for a key that is present. Does nothing without a key or a value.
  JSONObject& PutOnce(const Key& key, JSONValue value);
  void Remove(const std::string& key) { map->Remove(key); }

  JSONValue Opt(const Key& key) const { return key ? map->Get(*key) : JSONValue(); }
  JSONValue Get(const std::string& key) const;

  // These convert between texts, numbers and booleans where they can. Halves round to the even neighbour.
  int32_t GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  std::string GetString(const std::string& key) const { return Get(key).ToString(); }
  std::shared_ptr<JSONObject> GetJSONObject(const std::string& key) const;
  std::shared_ptr<JSONArray> GetJSONArray(const std::string& key) const;

  bool HasKey(const std::string& key) const { return map->contains(key); }
  int Length() const { return map->GetSize(); }
  std::vector<std::string> GetKeys() const { return map->GetKeys(); }
  std::vector<JSONValue> GetValues() const { return map->GetValues(); }

  /// Compact text, or nothing when a value cannot be written.
  std::optional<std::string> ToString() const;

  /// Compact when `indentFactor` is 0.
  std::ostream& Write(std::ostream& writer, int indentFactor, int indent) const;

  /// An unquoted token as a hexadecimal, octal or decimal integer or a double; else the token itself.
  static JSONValue StringToValue(const std::string& token);

  static std::string ValueToString(const JSONValue& value);
  static std::ostream& WriteValue(std::ostream& writer, const JSONValue& value, int indentFactor, int indent);

  /// Leaves out the control characters that have no short escape.
  static std::string Quote(std::string_view text);

  /// Writes those, and U+0080 to U+009F and U+2000 to U+20FF, by number.
  static std::ostream& Quote(std::string_view text, std::ostream& writer);

  static std::string NumberToString(int32_t number) { return std::to_string(number); }
  static void Indent(std::ostream& writer, int blanks);

 private:
  void Read(JSONTokener& tokener);

  std::shared_ptr<Members> map = std::make_shared<Members>();
};

}  // namespace plumwick
