// A packed bundle or a compressed file: unpacked by Kiln with a limit, and by the core's own call.

#include "core/crypto/crypt_utils.h"
#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/assets/lzma_file.h"

using namespace kiln;

namespace {

constexpr uint64_t kSizeLimit = 64 << 20;

}  // namespace

FUZZ_TARGET(lzma) {
  fuzz::App app;
  const Path packed = app.Write("fuzzed.7z", input);
  const Path unpacked = app.Scratch() / "unpacked";
  try {
    UnpackLzmaFile(packed, unpacked, kSizeLimit);
  } catch (const Error&) {
    fuzz::Require(!std::filesystem::exists(unpacked), "a refused file leaves nothing behind");
  }
  if (plumwick::CryptUtils::IsLZMACompressFile(packed)) {
    plumwick::CryptUtils::DecompressFileLZMA(packed, app.Scratch() / "decompressed");
  }
}
