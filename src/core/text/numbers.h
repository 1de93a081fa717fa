#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "kiln/system/error.h"
#include "kiln/system/text.h"

// Numbers from text, with "." as the decimal point whatever the device's language.
namespace plumwick {
namespace detail {

template <class T, class... Base>
std::optional<T> ReadWhole(std::string_view text, Base... base) {
  T number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace detail

/// A decimal number that a `T` can hold, or for a bool "true" or "false" in any case. White space around it and a
/// leading sign are allowed.
template <class T>
std::optional<T> TryParse(std::string_view text) {
  text = kiln::Trim(text);
  if constexpr (std::is_same_v<T, bool>) {
    const std::string word = kiln::ToLower(text);
    return word == "true" || word == "false" ? std::optional(word == "true") : std::nullopt;
  } else {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return detail::ReadWhole<T>(text);
  }
}

/// As TryParse, but throws an Error that quotes the text.
template <class T>
T Parse(std::string_view text) {
  if (const std::optional<T> value = TryParse<T>(text)) return *value;
  const char* wanted = std::is_same_v<T, bool> ? "boolean" : std::is_integral_v<T> ? "integer" : "number";
  throw kiln::Error("\"{}\" is not a valid {}", text, wanted);
}

/// Nothing but digits of that base.
inline std::optional<uint32_t> TryParseDigits(std::string_view digits, int base) {
  return detail::ReadWhole<uint32_t>(digits, base);
}

}  // namespace plumwick
