/*
 * Reads an object's text into a shared map, converts members as they are asked for, and leaves all
 * writing to JSONWriter. Read and JSONTokener::NextValue lead to each other: Read asks for keys
 * and values, and NextValue builds a nested object from the same tokener. Unquoted tokens come
 * back here through StringToValue. The typed getters start from Get, so an absent key fails as
 * "not found" before a conversion is tried.
 */
#include "core/json/json_object.h"

#include <cmath>

#include "core/json/json_tokener.h"
#include "core/json/json_writer.h"
#include "core/text/numbers.h"

namespace plumwick {
namespace {

constexpr size_t kMaxHexDigits = 8;

/// What a getter found, or else the failure that says how the member `is`.
template <class Found>
Found Require(Found found, const std::string& key, std::string_view is) {
  // For an optional this tests whether there is a value, not the value itself, so a member that
  // reads as false or 0 passes.
  if (!found) throw JSONException(fmt::format("JSONObject[{}] {}.", JSONObject::Quote(key), is));
  return found;
}

std::optional<int32_t> ToInt(const JSONValue& value) {
  if (const auto* integer = value.If<int32_t>()) return *integer;
  if (const auto* truth = value.If<bool>()) return *truth;
  if (const auto* text = value.If<std::string>()) return TryParse<int32_t>(*text);
  if (const auto* number = value.If<double>()) {
    const double rounded = std::nearbyint(*number);
    // The range is tested after rounding and before the cast, which is undefined for a double
    // outside int32_t. 2147483647.4 rounds down and passes; 2147483647.5 rounds to 2147483648 and
    // gives nothing, as does NaN, which fails both comparisons.
    if (rounded >= INT32_MIN && rounded <= INT32_MAX) return static_cast<int32_t>(rounded);
  }
  return std::nullopt;
}

std::optional<bool> ToBool(const JSONValue& value) {
  if (const auto* truth = value.If<bool>()) return *truth;
  if (const auto* text = value.If<std::string>()) return TryParse<bool>(*text);
  if (const auto* integer = value.If<int32_t>()) return *integer != 0;
  if (const auto* number = value.If<double>()) return *number != 0;
  return std::nullopt;
}

/// The 32 bits that a token with a leading zero spells in hexadecimal or octal.
std::optional<uint32_t> ReadBits(std::string_view token) {
  // "0x1F" loses its prefix and gives 31, while "017" is read in base 8 and gives 15. Eight
  // hexadecimal digits fill the 32 bits, so a longer run gives nothing.
  const bool isHex = token.size() > 2 && (token[1] == 'x' || token[1] == 'X');
  if (!isHex) return TryParseDigits(token, 8);
  token.remove_prefix(2);
  return token.size() <= kMaxHexDigits ? TryParseDigits(token, 16) : std::nullopt;
}

}  // namespace

JSONObject::JSONObject(std::string_view text) {
  JSONTokener tokener(text);
  Read(tokener);
}

// Takes ';' for ',' and allows a separator before the closing brace, so {a:1;b:2,} has two
// members. A key may be whatever NextValue reads, turned into text: the key 010 is octal and ends
// up as "8".
void JSONObject::Read(JSONTokener& tokener) {
  if (tokener.NextClean() != '{') throw tokener.SyntaxError("A JSONObject text must begin with '{'");
  const JSONTokener::Level level(tokener);
  for (char16_t first = tokener.NextClean(); first != '}'; first = tokener.NextClean()) {
    if (first == JSONTokener::kEnd) throw tokener.SyntaxError("A JSONObject text must end with '}'");
    tokener.Back();
    const std::string key = tokener.NextValue().ToString();
    if (tokener.NextClean() != ':') throw tokener.SyntaxError("Expected a ':' after a key");
    PutOnce(key, tokener.NextValue());

    const char16_t separator = tokener.NextClean();
    if (separator == '}') return;
    if (separator != ',' && separator != ';') throw tokener.SyntaxError("Expected a ',' or '}'");
    if (tokener.NextClean() == '}') return;
    // The loop's own NextClean takes this character again, and fails there if it is the end of the
    // text.
    tokener.Back();
  }
}

JSONObject& JSONObject::Put(const Key& key, JSONValue value) {
  if (!key) throw JSONException("Null key.");
  if (value.HasValue()) {
    (*map)[*key] = std::move(value);
  } else {
    Remove(*key);
  }
  return *this;
}

JSONObject& JSONObject::PutOnce(const Key& key, JSONValue value) {
  // This comes before the duplicate check, so an empty value for a key that is present is passed
  // over without failing.
  if (!key || !value.HasValue()) return *this;
  if (HasKey(*key)) throw JSONException(fmt::format("Duplicate key \"{}\"", *key));
  return Put(key, std::move(value));
}

JSONValue JSONObject::Get(const std::string& key) const {
  const JSONValue value = map->Get(key);
  Require(value.HasValue(), key, "not found");
  return value;
}

int32_t JSONObject::GetInt(const std::string& key) const { return *Require(ToInt(Get(key)), key, "is not an int"); }

float JSONObject::GetFloat(const std::string& key) const {
  // Goes by the text form, so a stored double first passes through the 15 significant digits of
  // JSONValue::ToString.
  return *Require(TryParse<float>(GetString(key)), key, "is not an Float");
}

bool JSONObject::GetBool(const std::string& key) const { return *Require(ToBool(Get(key)), key, "is not a Boolean"); }

std::shared_ptr<JSONObject> JSONObject::GetJSONObject(const std::string& key) const {
  return Require(Get(key).Shared<JSONObject>(), key, "is not a JSONObject");
}

std::shared_ptr<JSONArray> JSONObject::GetJSONArray(const std::string& key) const {
  return Require(Get(key).Shared<JSONArray>(), key, "is not a JSONArray");
}

JSONValue JSONObject::StringToValue(const std::string& token) {
  // An empty token finds nothing and returns here, before front() is read.
  if (token.find_first_of("0123456789+-.") != 0) return token;
  if (token.front() == '0') {
    // The top bit becomes the sign: "0xFFFFFFFF" gives -1. A token that ReadBits declines goes on
    // to the decimal reads.
    if (const auto bits = ReadBits(token)) return static_cast<int32_t>(*bits);
  }
  // The spelling picks the type: "12" is tried as an integer, "1e3" as a double. A token that the
  // chosen read declines stays text; the other read is not tried.
  if (token.find_first_of(".eE") == std::string::npos) {
    if (const auto integer = TryParse<int32_t>(token)) return *integer;
  } else if (const auto number = TryParse<double>(token)) {
    return *number;
  }
  return token;
}

std::optional<std::string> JSONObject::ToString() const try {
  return JSONWriter(JSONWriter::Form::kString).Object(*this).Text();
} catch (const std::exception&) {
  // Nesting that is too deep and a JSONString without JSON text both end here.
  return std::nullopt;
}

std::ostream& JSONObject::Write(std::ostream& writer, int indentFactor, int indent) const {
  return JSONWriter(JSONWriter::Form::kWriter, indentFactor).Object(*this, indent).WriteTo(writer);
}

std::string JSONObject::ValueToString(const JSONValue& value) {
  return JSONWriter(JSONWriter::Form::kString).Value(value).Text();
}

std::ostream& JSONObject::WriteValue(std::ostream& writer, const JSONValue& value, int indentFactor, int indent) {
  return JSONWriter(JSONWriter::Form::kWriter, indentFactor).Value(value, indent).WriteTo(writer);
}

std::string JSONObject::Quote(std::string_view text) { return ValueToString(std::string(text)); }

std::ostream& JSONObject::Quote(std::string_view text, std::ostream& writer) {
  return WriteValue(writer, std::string(text), 0, 0);
}

void JSONObject::Indent(std::ostream& writer, int blanks) {
  JSONWriter(JSONWriter::Form::kWriter).Blanks(blanks).WriteTo(writer);
}

}  // namespace plumwick
