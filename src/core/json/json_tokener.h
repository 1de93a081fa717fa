#pragma once

#include <iosfwd>

#include "core/json/json_exception.h"
#include "core/json/json_value.h"

namespace plumwick {

/// Reads JSON, and a lenient superset of it, a character at a time. One character can be put back. Characters and
/// positions are UTF-16 units, and a NUL ends the text.
class JSONTokener {
 public:
  static constexpr char16_t kEnd = 0;

  /// Held while an object or an array is read. Throws past kMaxJsonNesting.
  class Level {
   public:
    explicit Level(JSONTokener& tokener);
    Level(const Level&) = delete;
    ~Level() { --depth_; }

   private:
    int& depth_;
  };

  explicit JSONTokener(std::string_view text);
  explicit JSONTokener(std::istream& reader);

  char16_t Next();

  /// Fails when fewer characters are left.
  std::string Next(int count);

  /// Takes a character, which must be `expected`.
  char16_t next(char16_t expected);

  /// The next character that is neither a blank nor a control character.
  char16_t NextClean();

  /// The rest of a string whose opening `quote` has been taken.
  std::string NextString(char16_t quote);
  JSONValue NextValue();

  /// The text up to a delimiter, a line break or the end, trimmed.
  std::string NextTo(char16_t delimiter) { return NextTo(std::u16string_view(&delimiter, 1)); }
  std::string NextTo(std::u16string_view delimiters);

  /// Moves to just before `wanted` and returns it. Without one it returns kEnd and has not moved.
  char16_t SkipTo(char16_t wanted);

  bool More();
  void Back();

  /// -1 for anything but a hexadecimal digit.
  static int Dehexchar(char16_t digit);

  JSONException SyntaxError(const std::string& message) const { return JSONException(message + ToString()); }
  std::string ToString() const { return fmt::format(" at character {}", place_.index); }

 private:
  struct Place {
    size_t offset = 0;
    int index = 0;  ///< As messages give it: putting the end back lowers it, though taking the end does not raise it.
    char16_t lastChar = kEnd;
    bool useLastChar = false;
  };

  char16_t NextEscaped();
  JSONValue NextToken(char16_t first);

  std::u16string text_;
  Place place_;
  int depth_ = 0;
};

}  // namespace plumwick
