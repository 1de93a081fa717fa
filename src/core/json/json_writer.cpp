/*
 * Builds the whole text in memory, and only WriteTo touches a stream, so a value that cannot be
 * written leaves the stream as it was. Value chooses by content; Object and Array go through
 * Enclose, which comes back to Value for the items. The current form and depth are members, and so
 * reach nested values without being passed along.
 */
#include "core/json/json_writer.h"

#include <ostream>

#include "kiln/system/text.h"

namespace plumwick {
namespace {

// Matches kEscapeLetters place by place, so both must keep the same order and length.
constexpr std::u32string_view kEscaped = U"\"\\\b\t\n\f\r";
constexpr std::string_view kEscapeLetters = "\"\\btnfr";

bool IsUnprintable(char32_t c) { return c < ' ' || (c >= 0x80 && c <= 0x9F) || (c >= 0x2000 && c <= 0x20FF); }

/// Passes on what a caller's code throws as a JSONException.
template <class Action>
auto AsJsonFailure(Action action) try {
  return action();
} catch (const std::exception& failure) {
  // The original exception stays available as the cause.
  throw JSONException(failure.what(), std::current_exception());
}

}  // namespace

JSONWriter& JSONWriter::Value(const JSONValue& value, int indent) {
  if (const auto object = value.Shared<JSONObject>()) return Object(*object, indent);
  if (const auto array = value.Shared<JSONArray>()) return Array(*array, indent);
  if (value.IsNull()) {
    text_ += "null";
  } else if (const auto* integer = value.If<int32_t>()) {
    text_ += JSONObject::NumberToString(*integer);
  } else if (const auto* truth = value.If<bool>()) {
    text_ += *truth ? "true" : "false";
  } else if (const auto own = std::dynamic_pointer_cast<JSONString>(value.Shared<JSONForeign>())) {
    SelfWritten(*own);
  } else {
    // Text, doubles and foreign objects without their own JSON arrive here, so 1.5 is written as
    // "1.5" with its quotes.
    Quote(value.ToString(), form_);
  }
  return *this;
}

JSONWriter& JSONWriter::Object(const JSONObject& object, int indent) {
  Enclose('{', object.GetMap(), '}', indent, [this](const auto& member, int memberIndent) {
    Quote(member.first, Form::kString);
    text_ += indentFactor_ > 0 ? ": " : ":";
    Value(member.second, memberIndent);
  });
  return *this;
}

JSONWriter& JSONWriter::Array(const JSONArray& array, int indent) {
  const Form outer = std::exchange(form_, Form::kWriter);
  Enclose('[', array.GetList(), ']', indent, [this](const JSONValue& element, int at) { Value(element, at); });
  form_ = outer;
  return *this;
}

JSONWriter& JSONWriter::Blanks(int count) {
  // A negative count would turn into a huge unsigned length.
  text_.append(std::max(count, 0), ' ');
  return *this;
}

std::ostream& JSONWriter::WriteTo(std::ostream& stream) const {
  AsJsonFailure([&] { stream << text_; });
  // A stream reports failure by its state unless its exceptions are switched on; the line above
  // deals with those.
  if (!stream) throw JSONException("The text could not be written.");
  return stream;
}

template <class Items, class WriteItem>
void JSONWriter::Enclose(char open, const Items& items, char close, int indent, WriteItem writeItem) {
  // This also ends the writing of an object that holds itself.
  if (++depth_ > kMaxJsonNesting) throw JSONException("Nested too deeply");
  text_ += open;
  if (items.size() == 1) {
    // A single item stays on the line of its brackets and adds no indentation: with a factor of 2,
    // one member gives {"a": 1}, while two members get a line each.
    writeItem(*items.begin(), indent);
  } else if (!items.empty()) {
    for (bool isFirst = true; const auto& item : items) {
      if (!std::exchange(isFirst, false)) text_ += ',';
      BreakLine(indent + indentFactor_);
      writeItem(item, indent + indentFactor_);
    }
    BreakLine(indent);
  }
  text_ += close;
  --depth_;
}

void JSONWriter::BreakLine(int indent) {
  if (indentFactor_ > 0) text_ += '\n';
  // Runs for compact text as well, where an indent of 0 adds nothing.
  Blanks(indent);
}

void JSONWriter::Quote(std::string_view text, Form form) {
  text_ += '"';
  char32_t previous = 0;
  for (const char32_t c : kiln::ToUtf32(text)) {
    if (const size_t escape = kEscaped.find(c); escape != kEscaped.npos) {
      text_ += {'\\', kEscapeLetters[escape]};
    } else if (c == '/' && previous == '<') {
      // Keeps "</" out of the result, so that the text cannot close a script element when it is
      // placed in HTML.
      text_ += "\\/";
    } else if (form == Form::kWriter && IsUnprintable(c)) {
      // Four digits are enough, as the highest character that IsUnprintable accepts is U+20FF.
      text_ += fmt::format("\\u{:04x}", uint32_t{c});
    } else if (c >= ' ') {
      text_ += kiln::ToUtf8(std::u32string_view(&c, 1));
    }
    previous = c;
  }
  text_ += '"';
}

void JSONWriter::SelfWritten(const JSONString& value) {
  if (const std::optional<std::string> own = AsJsonFailure([&] { return value.ToJSONString(); })) {
    // Goes in as it is, neither quoted nor checked to be JSON.
    text_ += *own;
  } else if (form_ == Form::kWriter) {
    Quote(value.ToString(), Form::kString);
  } else {
    throw JSONException("Bad value from toJSONString: ");
  }
}

}  // namespace plumwick
