#pragma once

#include <string>

#include "core/collections/better_list.h"

namespace plumwick::ZNUtils {

inline constexpr int kFileNumberDigits = 3;

/// The persistent data path, "/" and `folder`, which is created if need be. Throws for one that would lie outside.
std::string GetWritableFolderPath(const std::string& folder = {});
inline std::string GetCachesFolderPath(const std::string& folder) { return GetWritableFolderPath(folder); }

/// What the Android side answers, with a "/" at its end unless it is empty.
std::string GetTemporaryFolderPath();

/// In megabytes.
int CheckAvailableSpace();

/// ("img_", 7, ".png") gives "img_007.png". Throws for a brace in the path or the suffix.
std::string CreateFileName(const std::string& path, int no, const std::string& suffix = {},
                           int minDigits = kFileNumberDigits);

/// The names for the numbers from `startNo` to `count`, inclusive.
BetterList<std::string> CreateFileList(const std::string& path, int count, const std::string& suffix = {},
                                       int startNo = 1, int minDigits = kFileNumberDigits);

}  // namespace plumwick::ZNUtils
