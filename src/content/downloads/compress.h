#pragma once

#include <optional>
#include <string>

/// Names and unpacks packed bundles: a packed bundle lies on the server under its name and ".7z", in the LZMA file
/// format. ".7z" counts only at the end of a name.
namespace plumwick::Compress {

inline constexpr char kSuffix[] = ".7z";

bool IsCompressFile(const std::string& name);
std::string GetCompressFileName(const std::string& name);

/// The name without its final ".7z".
std::string GetDefaultFileName(const std::string& name);

/// Unpacks `src` into `dst` (by default `src` without ".7z"), replacing it whole or leaving it as it was. False, and
/// logged, when `src` is missing or damaged or would unpack to more than `sizeLimit` bytes. Any thread may call these.
bool DecompressFile(const std::string& src, const std::optional<std::string>& dst = std::nullopt,
                    int64_t sizeLimit = -1);
bool DecompressFileLZMA(const std::string& src, const std::string& dst, int64_t sizeLimit = -1);

}  // namespace plumwick::Compress
