/*
 * Forms and strips the names of packed bundles and unpacks them through kiln's LZMA reader.
 * DecompressFile settles the target's name and leaves the work to DecompressFileLZMA, where a
 * thrown failure ends as a logged false.
 */
#include "content/downloads/compress.h"

#include "kiln/assets/lzma_file.h"
#include "kiln/kiln.h"

namespace plumwick {

using namespace kiln;

bool Compress::IsCompressFile(const std::string& name) { return name.ends_with(kSuffix); }

std::string Compress::GetCompressFileName(const std::string& name) { return name + kSuffix; }

std::string Compress::GetDefaultFileName(const std::string& name) {
  // The string_view counts 3 characters, without the closing zero that sizeof would add: "pack.7z"
  // loses 3 of its 7 and gives "pack".
  return IsCompressFile(name) ? name.substr(0, name.size() - std::string_view(kSuffix).size()) : name;
}

bool Compress::DecompressFile(const std::string& src, const std::optional<std::string>& dst, int64_t sizeLimit) {
  return DecompressFileLZMA(src, dst.value_or(GetDefaultFileName(src)), sizeLimit);
}

bool Compress::DecompressFileLZMA(const std::string& src, const std::string& dst, int64_t sizeLimit) {
  if (!std::filesystem::exists(src)) return false;
  try {
    // Any negative limit means no limit and becomes the largest uint64_t; 0 stays a limit of 0.
    UnpackLzmaFile(src, dst, sizeLimit < 0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(sizeLimit));
    return true;
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    return false;
  }
}

namespace {

void Describe(Namespace& c) {
  c.Static("IsCompressFile", &Compress::IsCompressFile)
      .Names({"name"})
      .Static("GetCompressFileName", &Compress::GetCompressFileName)
      .Names({"name"})
      .Static("GetDefaultFileName", &Compress::GetDefaultFileName)
      .Names({"name"})
      .Static("DecompressFile",
              [](const std::string& src, const std::optional<std::string>& dst) {
                // The scripts cannot pass a sizeLimit, so the default of -1 applies.
                return Compress::DecompressFile(src, dst);
              })
      .Names({"src", "dst"})
      .Defaults(nullptr);
}

KILN_NAMESPACE(Compress, Describe);

}  // namespace
}  // namespace plumwick
