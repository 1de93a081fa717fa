/*
 * Writes the MD5 of bytes, encoded text or a whole file as uppercase hexadecimal; the text and
 * file forms only prepare the bytes for the first overload.
 */
#include <openssl/evp.h>

#include "core/crypto/crypt_utils.h"
#include "kiln/system/error.h"

namespace plumwick::CryptUtils {

std::string Md5(std::string_view bytes) {
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) throw kiln::Error("MD5 failed");
  std::string text;
  // Two digits per byte, so 10 becomes "0A" and the 16 bytes of an MD5 give 32 characters.
  for (const uint8_t byte : std::span(digest, length)) text += fmt::format("{:02X}", byte);
  return text;
}

std::string Md5(std::string_view text, TextEncoding encoding) { return Md5(Encode(text, encoding)); }
std::string Md5FromFile(const kiln::Path& file) { return Md5(kiln::ReadFile(file)); }

}  // namespace plumwick::CryptUtils
