#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kiln/system/files.h"

// Checks against damage, not against forgery. Any thread may call these.
namespace kiln {

/// The CRC-32 of zip files. To go on from earlier bytes, pass theirs.
uint32_t Crc32(std::string_view bytes, uint32_t soFar = 0);

/// Throws when the file cannot be read.
uint32_t Crc32OfFile(const Path& file);

/// 32 lower-case hexadecimal digits.
std::string Hash128(std::string_view bytes);

}  // namespace kiln
