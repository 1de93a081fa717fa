#include "kiln/system/text.h"

#include <fmt/core.h>

#include <bit>

namespace kiln {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kSurrogateCount = 0x400;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;

/// The smallest character that needs a UTF-8 sequence of each length.
constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, kFirstPaired};

bool IsCharacter(char32_t c) { return c <= kLastCharacter && c - kHighSurrogate >= 2 * kSurrogateCount; }

std::string Shifted(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c >= from && c <= from + ('z' - 'a')) c = static_cast<char>(c - from + to);
  }
  return result;
}

char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return kReplacement;

  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (text.empty() || (text.front() & 0xC0) != 0x80) return kReplacement;
    c = c << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  return c >= kSmallestOfLength[length] && IsCharacter(c) ? c : kReplacement;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (!IsCharacter(c)) c = kReplacement;
  int length = 4;
  while (c < kSmallestOfLength[length]) --length;
  const int lead = length == 1 ? 0 : 0xFF00 >> length;
  text += static_cast<char>(lead | c >> 6 * (length - 1));
  for (int shift = 6 * (length - 2); shift >= 0; shift -= 6) text += static_cast<char>(0x80 | (c >> shift & 0x3F));
}

}  // namespace

std::string ToLower(std::string_view text) { return Shifted(text, 'A', 'a'); }
std::string ToUpper(std::string_view text) { return Shifted(text, 'a', 'A'); }

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool Contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

std::string Abridged(std::string_view text, size_t most) {
  if (text.size() <= most) return std::string(text);
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
  return fmt::format("{}… ({} bytes)", text.substr(0, end), text.size());
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return Join(Split(text, from), to);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  for (size_t at; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
    pieces.emplace_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (&piece != &pieces.front()) text += separator;
    text += piece;
  }
  return text;
}

std::u32string ToUtf32(std::string_view text) {
  std::u32string result;
  while (!text.empty()) result += TakeCharacter(text);
  return result;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string result;
  for (const char32_t c : ToUtf32(text)) {
    if (c < kFirstPaired) {
      result += static_cast<char16_t>(c);
    } else {
      result += static_cast<char16_t>(kHighSurrogate + (c - kFirstPaired) / kSurrogateCount);
      result += static_cast<char16_t>(kLowSurrogate + (c - kFirstPaired) % kSurrogateCount);
    }
  }
  return result;
}

std::string ToUtf8(std::u32string_view text) {
  std::string result;
  for (const char32_t c : text) AppendUtf8(result, c);
  return result;
}

std::string ToUtf8(std::u16string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t high = text[i] - kHighSurrogate;
    const char32_t low = i + 1 < text.size() ? text[i + 1] - kLowSurrogate : kSurrogateCount;
    const bool isPair = high < kSurrogateCount && low < kSurrogateCount;
    AppendUtf8(result, isPair ? kFirstPaired + high * kSurrogateCount + low : text[i]);
    if (isPair) ++i;
  }
  return result;
}

}  // namespace kiln
