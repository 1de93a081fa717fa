/*
 * Converts between bytes and Base64 through OpenSSL's block functions. These work in whole groups
 * of four characters and three bytes, so FromBase64 must itself check and remove the padding.
 */
#include "core/crypto/base64.h"

#include <openssl/evp.h>

#include "kiln/system/error.h"

namespace plumwick {

std::string ToBase64(std::string_view bytes) {
  // The buffer is larger than the text because EVP_EncodeBlock also writes a closing zero; the
  // resize then cuts to the returned length.
  std::string text(EVP_ENCODE_LENGTH(bytes.size()), '\0');
  text.resize(EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size())));
  return text;
}

std::string FromBase64(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](uint8_t c) { return std::isspace(c); });
  std::string bytes(digits.size(), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<uint8_t*>(bytes.data()),
                                     reinterpret_cast<const uint8_t*>(digits.data()), static_cast<int>(digits.size()));

  // The library reads "=" as a zero wherever it stands, and keeps the bytes that only padding fills.
  const size_t paddingStart = std::min(digits.find('='), digits.size());
  const std::string padding = digits.substr(paddingStart);
  const bool isWhole = length >= 0 && size_t(length) * 4 == digits.size() * 3;
  if (!isWhole || !std::string_view("==").starts_with(padding)) throw kiln::Error("the text is not valid Base64");
  // "TWE=" decodes to 3 bytes and has one "=", which leaves the 2 bytes "Ma".
  bytes.resize(length - padding.size());
  return bytes;
}

}  // namespace plumwick
