#pragma once

#include <iosfwd>
#include <vector>

#include "core/json/json_value.h"

namespace plumwick {

class JSONTokener;

/// The array of the loosely typed JSON model (see JSONObject), counted from 0. The Get family throws a JSONException;
/// the Opt family never fails.
class JSONArray {
 public:
  JSONArray() = default;

  /// An element left empty, as in [1,,2], is read as the null marker.
  explicit JSONArray(std::string_view text);
  explicit JSONArray(JSONTokener& tokener) { Read(tokener); }

  int Length() const { return static_cast<int>(myArrayList.size()); }
  std::vector<JSONValue>& GetList() { return myArrayList; }
  const std::vector<JSONValue>& GetList() const { return myArrayList; }

  JSONValue Get(int index) const;
  std::string GetString(int index) const;
  std::shared_ptr<JSONObject> GetJSONObject(int index) const;
  std::shared_ptr<JSONArray> GetJSONArray(int index) const;

  JSONValue Opt(int index) const { return Has(index) ? myArrayList[index] : JSONValue(); }
  std::string OptString(int index, const std::string& fallback = {}) const;
  std::shared_ptr<JSONObject> OptJSONObject(int index) const { return Opt(index).Shared<JSONObject>(); }
  std::shared_ptr<JSONArray> OptJSONArray(int index) const { return Opt(index).Shared<JSONArray>(); }
  bool IsNull(int index) const { return Opt(index).IsNull(); }

  JSONArray& Put(JSONValue value);

  /// False when the index is outside the array.
  bool Remove(int index);

  /// Pairs each name with the element at its index. Null when either array is missing or empty.
  std::shared_ptr<JSONObject> ToJSONObject(const JSONArray* names) const;

  /// The elements' JSON texts, without brackets.
  std::string Join(std::string_view separator) const;

  /// Compact text, or nothing when an element cannot be written.
  std::optional<std::string> ToString() const;
  std::string ToString(int indentFactor) const;
  std::ostream& Write(std::ostream& writer, int indentFactor = 0, int indent = 0) const;

 private:
  bool Has(int index) const { return index >= 0 && index < Length(); }
  void Read(JSONTokener& tokener);

  std::vector<JSONValue> myArrayList;
};

}  // namespace plumwick
