#pragma once

#include <optional>
#include <string>
#include <vector>

// Directory trees. A link is never followed: it is deleted or moved as the link that it is.
namespace plumwick {

namespace Extensions {

/// Throws for a directory that is missing or cannot be deleted whole.
void DeleteDirectory(const std::string& directory);

/// Merges every file below `source` into `target`, replacing those that are there, then deletes `source`. After a
/// failure the files that were not moved are still in `source`.
void MoveDirectory(const std::string& source, const std::string& target);

}  // namespace Extensions

namespace ZNUtils {

/// The endings of the directory paths to skip.
using ExcludedDirs = std::optional<std::vector<std::string>>;

/// The path of every file below `rootDir`, in one shared list that the next call refills. With `needMeta` it holds
/// the ".meta" files too, but for those of directories.
const std::vector<std::string>& QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                  const ExcludedDirs& excludeDir);

/// Adds to that list.
void RecursionDirToFilePaths(const std::string& rootDir, bool needMeta, const ExcludedDirs& excludeDir);
bool IsDirTestPassed(const std::string& dir, const ExcludedDirs& excludeDir);

}  // namespace ZNUtils
}  // namespace plumwick
