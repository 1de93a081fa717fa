#pragma once

#include <string>
#include <string_view>

namespace plumwick {

/// Unicode is UTF-16, least significant byte first.
enum class TextEncoding { kUTF8, kASCII, kLatin1, kUnicode, kBigEndianUnicode };

/// The bytes of `text`, without a byte-order mark. Each UTF-16 unit that the encoding lacks becomes "?".
std::string Encode(std::string_view text, TextEncoding encoding);

/// Always valid UTF-8. A byte-order mark is dropped, and overrules `encoding`.
std::string Decode(std::string_view bytes, TextEncoding encoding);

}  // namespace plumwick
