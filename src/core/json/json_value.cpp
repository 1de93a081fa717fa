/*
 * Picks the text form by content. Text, doubles and foreign objects must be settled here, because
 * JSONWriter::Value calls back for them and would otherwise recurse without end.
 */
#include "core/json/json_value.h"

#include "core/json/json_object.h"

namespace plumwick {

std::string JSONValue::ToString() const {
  if (const auto* text = If<std::string>()) return *text;
  // Drops trailing zeros: 1.0 gives "1", and 0.1 + 0.2 gives "0.3".
  if (const auto* number = If<double>()) return fmt::format("{:.15G}", *number);
  if (const auto* truth = If<bool>()) return *truth ? "True" : "False";
  if (const auto foreign = Shared<JSONForeign>()) return foreign->ToString();
  return JSONObject::ValueToString(*this);
}

}  // namespace plumwick
