#pragma once

#include <cstdint>
#include <limits>

#include "kiln/system/files.h"

// One file in the LZMA file format: five bytes of settings, the unpacked size, and a stream without an end marker.
// Both ways stream, may run on any thread, and replace `output` whole or throw an Error and leave it as it was.
namespace kiln {

void PackLzmaFile(const Path& input, const Path& output);

/// A file that is damaged, cut short, or would unpack to more than `sizeLimit` bytes is refused.
void UnpackLzmaFile(const Path& input, const Path& output, uint64_t sizeLimit = std::numeric_limits<uint64_t>::max());

}  // namespace kiln
