#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "kiln/system/error.h"

// Safe files. Every name from outside goes through JoinInside, and every record through ReplaceFile. Any thread may
// call these.
namespace kiln {

using Path = std::filesystem::path;

/// Takes the next piece of a stream of bytes.
using ByteSink = std::function<void(std::string_view)>;

/// What the system refused a file for, besides the message that Error carries.
class FileError : public Error {
 public:
  FileError(const std::string& message, std::error_code why) : Error(message), reason(why) {}

  std::error_code reason;
};

/// Whether a failure, a FileError or a filesystem error, came of a full disk, a used-up quota or a file that may grow
/// no larger: one that says nothing against what was being written.
bool IsForWantOfSpace(const std::exception& failure);

/// `root`/`name`, for a name from a server, a manifest, an archive or a request. Backslashes count as separators.
/// Gives nothing for a name that is empty, absolute, has a ".." step or a NUL, names the root itself, or leaves the
/// root through a link.
std::optional<Path> TryJoinInside(const Path& root, std::string_view name);

/// As TryJoinInside, but throws an Error that quotes the name.
Path JoinInside(const Path& root, std::string_view name);

/// Makes `bytes` the content of `file`, creating its folder. A kill or a full disk leaves the old file or the new one,
/// never a mixture. Throws on failure.
void ReplaceFile(const Path& file, std::string_view bytes);

/// Removes what a kill in the middle of replacing `file` left beside it. Only for a file that nobody is replacing.
void RemoveDraftOf(const Path& file);

/// As ReplaceFile, with content too large to hold: syncs the finished file `staged` and renames it to `file`. Both
/// must be on one file system.
void PromoteFile(const Path& staged, const Path& file);

/// As ReplaceFile, with what `produce` writes piece by piece. If that throws, the old file stays.
void ReplaceFileInPieces(const Path& file, const std::function<void(const ByteSink& write)>& produce);

/// Copies `source` over `file` with the guarantee of ReplaceFile.
void ReplaceFileWithCopy(const Path& file, const Path& source);

/// The whole file. Throws an Error that names it.
std::string ReadFile(const Path& file);

/// The same without holding it all.
void ReadFileInPieces(const Path& file, const ByteSink& take);

/// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> TryReadFile(const Path& file);

}  // namespace kiln
