/*
 * Computes a CRC-32 with zlib and a 128-bit XXH3 hash, for bytes in memory or for a file fed
 * through piece by piece with the same result.
 */
#include "kiln/assets/checksum.h"

#include <fmt/core.h>
#include <xxhash.h>
#include <zlib.h>

#include <memory>

#include "kiln/system/error.h"

namespace kiln {

uint32_t Crc32(std::string_view bytes, uint32_t soFar) {
  // zlib answers a null buffer with its starting value, and an empty view may hold a null pointer,
  // so empty input must return early to keep the sum so far.
  return bytes.empty() ? soFar : crc32_z(soFar, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

uint32_t Crc32OfFile(const Path& file) {
  uint32_t crc = 0;
  ReadFileInPieces(file, [&](std::string_view piece) { crc = Crc32(piece, crc); });
  return crc;
}

namespace {

// Each half is padded to 16 digits; without that, leading zeros would be lost and the length would
// vary.
std::string Hex(const XXH128_hash_t& hash) { return fmt::format("{:016x}{:016x}", hash.high64, hash.low64); }

}  // namespace

std::string Hash128(std::string_view bytes) { return Hex(XXH3_128bits(bytes.data(), bytes.size())); }

std::string Hash128OfFile(const Path& file) {
  const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), XXH3_freeState);
  if (!state || XXH3_128bits_reset(state.get()) == XXH_ERROR) throw Error("cannot hash {}", file.string());
  ReadFileInPieces(file, [&](std::string_view piece) { XXH3_128bits_update(state.get(), piece.data(), piece.size()); });
  return Hex(XXH3_128bits_digest(state.get()));
}

}  // namespace kiln
