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

/// The same of a file's bytes, without holding them all. Throws when the file cannot be read.
std::string Hash128OfFile(const Path& file);

}  // namespace kiln
