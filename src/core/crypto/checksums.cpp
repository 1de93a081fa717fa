/*
 * Computes CRC-32 checksums of texts and files, as signed numbers or as Base64 of their four
 * bytes.
 */
#include "core/crypto/base64.h"
#include "core/crypto/crypt_utils.h"
#include "kiln/assets/checksum.h"

namespace plumwick::CryptUtils {
namespace {

/// Least significant byte first.
std::string LittleEndianBytes(uint32_t value) {
  std::string bytes;
  // Shifting makes the order the same on every machine: 0x12345678 gives 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
  return bytes;
}

}  // namespace

int32_t CRC32(std::string_view bytes, TextEncoding encoding) {
  // The cast keeps the bits, so 0xFFFFFFFF comes back as -1 and the Base64 forms can cast it back
  // unchanged.
  return static_cast<int32_t>(kiln::Crc32(Encode(bytes, encoding)));
}

int32_t CRC32FromFile(const kiln::Path& file) { return static_cast<int32_t>(kiln::Crc32OfFile(file)); }

std::string CRC32Base64(std::string_view bytes, TextEncoding encoding) {
  return ToBase64(LittleEndianBytes(static_cast<uint32_t>(CRC32(bytes, encoding))));
}

std::string CRC32Base64FromFile(const kiln::Path& file) {
  return ToBase64(LittleEndianBytes(static_cast<uint32_t>(CRC32FromFile(file))));
}

}  // namespace plumwick::CryptUtils
