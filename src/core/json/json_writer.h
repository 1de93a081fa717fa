#pragma once

#include "core/json/json_object.h"

namespace plumwick {

/// The one writer behind the ToString and Write operations of the JSON model.
class JSONWriter {
 public:
  /// How text values are quoted: see the two forms of JSONObject::Quote. Keys always take the string form, and
  /// everything inside an array the writer form.
  enum class Form { kString, kWriter };

  explicit JSONWriter(Form form, int indentFactor = 0) : form_(form), indentFactor_(indentFactor) {}

  JSONWriter& Value(const JSONValue& value, int indent = 0);
  JSONWriter& Object(const JSONObject& object, int indent = 0);
  JSONWriter& Array(const JSONArray& array, int indent = 0);
  JSONWriter& Blanks(int count);

  const std::string& Text() const { return text_; }
  std::ostream& WriteTo(std::ostream& stream) const;

 private:
  template <class Items, class WriteItem>
  void Enclose(char open, const Items& items, char close, int indent, WriteItem writeItem);
  void BreakLine(int indent);
  void Quote(std::string_view text, Form form);
  void SelfWritten(const JSONString& value);

  Form form_;
  int indentFactor_;
  int depth_ = 0;
  std::string text_;
};

}  // namespace plumwick
