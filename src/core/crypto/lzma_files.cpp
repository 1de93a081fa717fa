#include <fstream>
#include "core/crypto/crypt_utils.h"

#include "kiln/assets/lzma_file.h"
#include "kiln/system/error.h"

namespace plumwick::CryptUtils {
namespace {

/// The settings byte and the dictionary size of the files that CompressFileLZMA writes, as one little-endian number.
constexpr uint32_t kPackedFileStart = 0x4000005D;

}  // namespace

void CompressFileLZMA(const kiln::Path& inFile, const kiln::Path& outFile) { kiln::PackLzmaFile(inFile, outFile); }
void DecompressFileLZMA(const kiln::Path& inFile, const kiln::Path& outFile) { kiln::UnpackLzmaFile(inFile, outFile); }

bool IsLZMACompressFile(const kiln::Path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw kiln::Error("cannot open {}", file.string());
  uint8_t start[4] = {};
  stream.read(reinterpret_cast<char*>(start), sizeof start);
  const uint32_t value = start[0] | start[1] << 8 | start[2] << 16 | uint32_t{start[3]} << 24;
  return value == kPackedFileStart;
}

}  // namespace plumwick::CryptUtils
