#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 throughout. Case and white space here mean those of ASCII.
namespace kiln {

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
std::string_view Trim(std::string_view text);
bool Contains(std::string_view text, std::string_view piece);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Every piece between separators, empty ones included: there is always one more piece than separators.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

/// `text` itself when it has at most `most` bytes; otherwise its first whole characters within that many bytes and its
/// size, as "abc… (204800 bytes)", for a log that must not be flooded by what it quotes.
std::string Abridged(std::string_view text, size_t most);

/// In these, a malformed sequence or a lone surrogate becomes U+FFFD.
std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(std::u16string_view text);

}  // namespace kiln
