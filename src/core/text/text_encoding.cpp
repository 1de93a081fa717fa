#include "core/text/text_encoding.h"

#include "kiln/reflect/class.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

constexpr std::pair<std::string_view, TextEncoding> kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", TextEncoding::kUTF8},
    {"\xFF\xFE", TextEncoding::kUnicode},
    {"\xFE\xFF", TextEncoding::kBigEndianUnicode},
};

bool IsWide(TextEncoding encoding) {
  return encoding == TextEncoding::kUnicode || encoding == TextEncoding::kBigEndianUnicode;
}

/// For the encodings of one byte a character.
char16_t Narrow(char16_t unit, TextEncoding encoding) {
  return unit <= (encoding == TextEncoding::kASCII ? 0x7F : 0xFF) ? unit : u'?';
}

std::string DecodeUnmarked(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::kUTF8) return kiln::ToUtf8(kiln::ToUtf32(bytes));
  std::u16string units;
  if (IsWide(encoding)) {
    const size_t high = encoding == TextEncoding::kUnicode ? 1 : 0;
    for (; bytes.size() >= 2; bytes.remove_prefix(2)) units += uint8_t(bytes[high]) << 8 | uint8_t(bytes[1 - high]);
  } else {
    for (const uint8_t byte : bytes) units += Narrow(byte, encoding);
  }
  return kiln::ToUtf8(units);
}

}  // namespace

std::string Encode(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::kUTF8) return std::string(text);
  std::string bytes;
  for (const char16_t unit : kiln::ToUtf16(text)) {
    if (encoding == TextEncoding::kBigEndianUnicode) bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(IsWide(encoding) ? unit : Narrow(unit, encoding));
    if (encoding == TextEncoding::kUnicode) bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Decode(std::string_view bytes, TextEncoding encoding) {
  for (const auto& [mark, marked] : kByteOrderMarks) {
    if (bytes.starts_with(mark)) return DecodeUnmarked(bytes.substr(mark.size()), marked);
  }
  return DecodeUnmarked(bytes, encoding);
}

KILN_ENUM(TextEncoding, kUTF8, kASCII, kLatin1, kUnicode, kBigEndianUnicode);

}  // namespace plumwick
