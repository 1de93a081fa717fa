#include "kiln/assets/checksum.h"

#include <fmt/core.h>
#include <xxhash.h>
#include <zlib.h>

namespace kiln {

uint32_t Crc32(std::string_view bytes, uint32_t soFar) {
  return bytes.empty() ? soFar : crc32_z(soFar, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

uint32_t Crc32OfFile(const Path& file) {
  uint32_t crc = 0;
  ReadFileInPieces(file, [&](std::string_view piece) { crc = Crc32(piece, crc); });
  return crc;
}

std::string Hash128(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return fmt::format("{:016x}{:016x}", hash.high64, hash.low64);
}

}  // namespace kiln
