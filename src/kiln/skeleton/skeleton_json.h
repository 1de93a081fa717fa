/*
 * Checked readers over parsed JSON, which either return a value of the expected kind or throw with
 * the caller's description of the place. CheckKeys and Require test for an object first, and the
 * pair readers pass each part through ReadNumber, so its range limit holds for them too. Require
 * and ReadArray return references into the caller's document, which must outlive them.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "kiln/math/math.h"
#include "kiln/reflect/json.h"
#include "kiln/system/error.h"

// What the readers of ".skeleton" and ".atlas" files share. Each throws an Error that says where the fault lies.
namespace kiln::skeleton_json {

inline void CheckObject(const Json& json, std::string_view where) {
  if (!json.is_object()) throw Error("{}: expected an object, not {}", where, json.dump());
}

/// An author's file: a key that nobody reads is a mistake.
inline void CheckKeys(const Json& json, std::initializer_list<std::string_view> known, std::string_view where) {
  // Needed before the loop, since items() also walks lists, with their indices as keys.
  CheckObject(json, where);
  for (const auto& [key, value] : json.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) throw Error("{}: unknown key \"{}\"", where, key);
  }
}

inline const Json& Require(const Json& json, const char* key, std::string_view where) {
  // Without this, a value of the wrong kind would be reported as lacking the key.
  CheckObject(json, where);
  const auto found = json.find(key);
  if (found == json.end()) throw Error("{}: \"{}\" is missing", where, key);
  return *found;
}

inline float ReadNumber(const Json& json, std::string_view where) {
  if (!json.is_number()) throw Error("{}: expected a number, not {}", where, json.dump());
  const auto number = json.get<double>();
  // Checked as a double, before narrowing. Exactly 1e9 still passes, but large values lose
  // precision as floats: 16777217 becomes 16777216.
  if (!std::isfinite(number) || std::abs(number) > 1e9) throw Error("{}: {} is out of range", where, json.dump());
  return static_cast<float>(number);
}

inline Vector2 ReadVector2(const Json& json, std::string_view where) {
  if (!json.is_array() || json.size() != 2) throw Error("{}: expected [x, y], not {}", where, json.dump());
  return {ReadNumber(json[0], where), ReadNumber(json[1], where)};
}

/// A pair, or one number for both.
inline Vector2 ReadScale(const Json& json, std::string_view where) {
  // A plain 2 becomes (2, 2).
  return json.is_number() ? Vector2(ReadNumber(json, where)) : ReadVector2(json, where);
}

inline Color ReadColor(const Json& json, std::string_view where) {
  // A value that is not text and a text that does not parse both end up empty here, and share one
  // error.
  const std::optional<Color> color = json.is_string() ? Color::Parse(json.get<std::string>()) : std::nullopt;
  if (!color) throw Error("{}: expected a colour such as \"#FF8800\", not {}", where, json.dump());
  return *color;
}

inline std::string ReadText(const Json& json, std::string_view where) {
  if (!json.is_string()) throw Error("{}: expected a text, not {}", where, json.dump());
  return json.get<std::string>();
}

inline bool ReadFlag(const Json& json, std::string_view where) {
  // Strict: 0 and 1 are not taken as flags.
  if (!json.is_boolean()) throw Error("{}: expected true or false, not {}", where, json.dump());
  return json.get<bool>();
}

inline const Json& ReadArray(const Json& json, std::string_view where) {
  if (!json.is_array()) throw Error("{}: expected a list, not {}", where, json.dump());
  return json;
}

}  // namespace kiln::skeleton_json
