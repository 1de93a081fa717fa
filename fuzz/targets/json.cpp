// The lenient JSON model, which reads the servers' replies.

#include "core/json/json_object.h"
#include "fuzz_app.h"
#include "fuzz_target.h"

using plumwick::JSONException;
using plumwick::JSONObject;

FUZZ_TARGET(json) {
  fuzz::App app;
  std::optional<JSONObject> object;
  try {
    object.emplace(input);
  } catch (const JSONException&) {
    return;
  }
  for (const std::string& key : object->GetKeys()) {
    // Each may refuse the value; none may do worse.
    const auto reads = {+[](const JSONObject& o, const std::string& k) { o.GetInt(k); },
                        +[](const JSONObject& o, const std::string& k) { o.GetFloat(k); },
                        +[](const JSONObject& o, const std::string& k) { o.GetBool(k); },
                        +[](const JSONObject& o, const std::string& k) { o.GetString(k); },
                        +[](const JSONObject& o, const std::string& k) { o.GetJSONObject(k); },
                        +[](const JSONObject& o, const std::string& k) { o.GetJSONArray(k); }};
    for (const auto read : reads) {
      try {
        read(*object, key);
      } catch (const JSONException&) {
      }
    }
  }
  const std::optional<std::string> text = object->ToString();
  if (!text) return;
  // What it writes, it reads again. Its quirks may change a value once (the null marker comes back as the text
  // "null"), but what that writes is read and written the same way.
  const std::optional<std::string> again = JSONObject(*text).ToString();
  fuzz::Require(again.has_value(), "the JSON model writes what it read from its own text");
  fuzz::Require(JSONObject(*again).ToString() == again, "the JSON model reads what it writes");
}
