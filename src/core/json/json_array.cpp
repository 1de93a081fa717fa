/*
 * Reads a JSON array from a tokener into a list of loosely typed values, looks elements up
 * strictly or leniently, and hands writing to JSONWriter. The strict getters share one check that
 * turns a missing or mistyped element into a JSONException.
 */
#include "core/json/json_array.h"

#include "core/json/json_object.h"
#include "core/json/json_tokener.h"
#include "core/json/json_writer.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

// Takes whatever tests as false on failure, be it a flag or a pointer, and returns it so that the
// caller can use it in the same expression.
template <class Found>
Found Require(Found found, int index, std::string_view is) {
  if (!found) throw JSONException(fmt::format("JSONArray[{}] {}.", index, is));
  return found;
}

}  // namespace

JSONArray::JSONArray(std::string_view text) {
  JSONTokener tokener(text);
  Read(tokener);
}

void JSONArray::Read(JSONTokener& tokener) {
  if (tokener.NextClean() != '[') throw tokener.SyntaxError("A JSONArray text must start with '['");
  const JSONTokener::Level level(tokener);
  // Checking for the bracket on each round accepts both [] and a trailing comma: [1,] has one
  // element.
  while (tokener.NextClean() != ']') {
    tokener.Back();
    // Peeks at the next character and puts it back. In [1,,2] the second comma is seen here, a
    // null marker is stored, and the same comma then serves as the separator, giving three
    // elements.
    const bool isEmpty = tokener.NextClean() == ',';
    tokener.Back();
    Put(isEmpty ? JSONValue(JSONObject::kNull) : tokener.NextValue());

    const char16_t separator = tokener.NextClean();
    if (separator == ']') return;
    if (separator != ',') throw tokener.SyntaxError("Expected a ',' or ']'");
  }
}

JSONValue JSONArray::Get(int index) const {
  const JSONValue value = Opt(index);
  Require(value.HasValue(), index, "not found");
  return value;
}

// Does not convert: a number throws here, whereas OptString would give its text.
std::string JSONArray::GetString(int index) const {
  return *Require(Get(index).If<std::string>(), index, "not a string");
}

std::shared_ptr<JSONObject> JSONArray::GetJSONObject(int index) const {
  return Require(Get(index).Shared<JSONObject>(), index, "is not a JSONObject");
}

std::shared_ptr<JSONArray> JSONArray::GetJSONArray(int index) const {
  return Require(Get(index).Shared<JSONArray>(), index, "is not a JSONArray");
}

std::string JSONArray::OptString(int index, const std::string& fallback) const {
  return IsNull(index) ? fallback : Opt(index).ToString();
}

JSONArray& JSONArray::Put(JSONValue value) {
  myArrayList.push_back(std::move(value));
  return *this;
}

// Later elements move down by one, so indices held by the caller shift.
bool JSONArray::Remove(int index) {
  if (!Has(index)) return false;
  myArrayList.erase(myArrayList.begin() + index);
  return true;
}

std::shared_ptr<JSONObject> JSONArray::ToJSONObject(const JSONArray* names) const {
  if (!names || names->Length() == 0 || Length() == 0) return nullptr;
  auto object = std::make_shared<JSONObject>();
  // A name beyond the end of this array is paired with an empty value, and surplus elements are
  // ignored. A name that is not a string throws.
  for (int i = 0; i < names->Length(); ++i) object->Put(names->GetString(i), Opt(i));
  return object;
}

std::string JSONArray::Join(std::string_view separator) const {
  std::vector<std::string> texts;
  for (const JSONValue& element : myArrayList) texts.push_back(JSONObject::ValueToString(element));
  // Qualified because the plain name would find this method instead.
  return kiln::Join(texts, separator);
}

// The argument 0 selects the overload that may throw, and the handler turns its exception into an
// empty result.
std::optional<std::string> JSONArray::ToString() const try { return ToString(0); } catch (const std::exception&) {
  return std::nullopt;
}

std::string JSONArray::ToString(int indentFactor) const {
  return JSONWriter(JSONWriter::Form::kWriter, indentFactor).Array(*this).Text();
}

std::ostream& JSONArray::Write(std::ostream& writer, int indentFactor, int indent) const {
  return JSONWriter(JSONWriter::Form::kWriter, indentFactor).Array(*this, indent).WriteTo(writer);
}

}  // namespace plumwick
