/*
 * Turns text into JSONValue objects, one UTF-16 unit at a time. Only Next moves forward, and the
 * other scans are built on it and on Back, which can undo just the last unit taken. NextValue
 * chooses by the first clean character: it puts an opening bracket back and lets the new object or
 * array read itself from this same tokener, so position and depth carry on through the nesting.
 */
#include "core/json/json_tokener.h"

#include <istream>

#include "core/json/json_object.h"
#include "core/text/numbers.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

// A blank is not among these, so the unquoted key in {a b:1} is "a b". Control characters end a
// token by the test in NextToken.
constexpr std::u16string_view kTokenStops = u",:]}/\\\"[{;=#";
constexpr std::u16string_view kEscapeLetters = u"btnfr\"'/\\";
// Matches kEscapeLetters place by place: 'n' is at index 2 there, and the line feed at index 2
// here. A change to one needs the same change to the other.
constexpr std::u16string_view kEscaped = u"\b\t\n\f\r\"'/\\";
constexpr int kUnicodeEscapeDigits = 4;

bool EndsLine(char16_t c) { return c == JSONTokener::kEnd || c == '\n' || c == '\r'; }
std::string TextOf(char16_t c) { return kiln::ToUtf8(std::u16string_view(&c, 1)); }
std::string Trimmed(std::u16string_view text) { return std::string(kiln::Trim(kiln::ToUtf8(text))); }

}  // namespace

JSONTokener::Level::Level(JSONTokener& tokener) : depth_(tokener.depth_) {
  // Throws before counting, because the destructor does not run for a Level whose constructor
  // threw. 512 levels pass and the next one fails.
  if (depth_ == kMaxJsonNesting) throw tokener.SyntaxError("Nested too deeply");
  ++depth_;
}

// Without a NUL, find gives npos and substr keeps the whole text.
JSONTokener::JSONTokener(std::string_view text) : text_(kiln::ToUtf16(text.substr(0, text.find('\0')))) {}

JSONTokener::JSONTokener(std::istream& reader) : JSONTokener(std::string(std::istreambuf_iterator<char>(reader), {})) {}

char16_t JSONTokener::Next() {
  // A character that was put back is handed out once more, and the offset stays as it is.
  if (!std::exchange(place_.useLastChar, false)) {
    place_.lastChar = place_.offset < text_.size() ? text_[place_.offset++] : kEnd;
  }
  if (place_.lastChar != kEnd) ++place_.index;
  return place_.lastChar;
}

std::string JSONTokener::Next(int count) {
  std::u16string taken;
  while (std::ssize(taken) < count) {
    taken += Next();
    if (taken.back() == kEnd) throw SyntaxError("Substring bounds error");
  }
  return kiln::ToUtf8(taken);
}

char16_t JSONTokener::next(char16_t expected) {
  const char16_t c = Next();
  if (c != expected) throw SyntaxError(fmt::format("Expected '{}' and instead saw '{}'", TextOf(expected), TextOf(c)));
  return c;
}

char16_t JSONTokener::NextClean() {
  char16_t c = Next();
  while (c != kEnd && c <= ' ') c = Next();
  return c;
}

std::string JSONTokener::NextString(char16_t quote) {
  std::u16string text;
  for (char16_t c = Next(); !EndsLine(c); c = Next()) {
    if (c == quote) return kiln::ToUtf8(text);
    text += c == '\\' ? NextEscaped() : c;
  }
  throw SyntaxError("Unterminated string");
}

char16_t JSONTokener::NextEscaped() {
  const char16_t letter = Next();
  if (const size_t escape = kEscapeLetters.find(letter); escape != kEscapeLetters.npos) return kEscaped[escape];
  if (letter != 'u') throw SyntaxError("Illegal escape.");
  const std::string digits = Next(kUnicodeEscapeDigits);
  const std::optional<uint32_t> unit = TryParseDigits(digits, 16);
  if (!unit) throw kiln::Error("\"{}\" is not a hexadecimal number", digits);
  return static_cast<char16_t>(*unit);
}

JSONValue JSONTokener::NextValue() {
  switch (const char16_t first = NextClean()) {
    case '"':
    case '\'':
      return NextString(first);
    case '[':
    case '(':
      Back();
      return std::make_shared<JSONArray>(*this);
    case '{':
      Back();
      return std::make_shared<JSONObject>(*this);
    default:
      return NextToken(first);
  }
}

JSONValue JSONTokener::NextToken(char16_t first) {
  std::u16string taken;
  for (char16_t c = first; c >= ' ' && kTokenStops.find(c) == kTokenStops.npos; c = Next()) taken += c;
  // The character that ended the token belongs to the caller, such as the ',' or '}' that
  // JSONObject::Read checks next. If `first` is itself a stop, nothing was taken and the token
  // counts as missing.
  Back();
  const std::string token = Trimmed(taken);
  if (token.empty()) throw SyntaxError("Missing value");
  return JSONObject::StringToValue(token);
}

std::string JSONTokener::NextTo(std::u16string_view delimiters) {
  std::u16string taken;
  char16_t c = Next();
  for (; !EndsLine(c) && delimiters.find(c) == delimiters.npos; c = Next()) taken += c;
  if (c != kEnd) Back();
  return Trimmed(taken);
}

char16_t JSONTokener::SkipTo(char16_t wanted) {
  // Saves the whole Place, so a character that was waiting to be read again is still waiting after
  // a search in vain.
  const Place start = place_;
  for (char16_t c = Next(); c != kEnd; c = Next()) {
    if (c != wanted) continue;
    Back();
    return c;
  }
  place_ = start;
  return kEnd;
}

bool JSONTokener::More() {
  if (Next() == kEnd) return false;
  // Uses up the one step back: after a true result, Back throws until something has been read.
  Back();
  return true;
}

void JSONTokener::Back() {
  if (place_.useLastChar || place_.index == 0) throw JSONException("Stepping back two steps is not supported");
  --place_.index;
  place_.useLastChar = true;
}

int JSONTokener::Dehexchar(char16_t digit) {
  const std::optional<uint32_t> value = TryParseDigits(TextOf(digit), 16);
  return value ? static_cast<int>(*value) : -1;
}

}  // namespace plumwick
