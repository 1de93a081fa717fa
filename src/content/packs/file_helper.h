#pragma once

#include <string>

#include "kiln/routine/routine.h"

/// Files of the shipped data, which may be a folder or a URL, and of persistent storage.
namespace plumwick::FileHelper {

/// Copies one shipped file, a path or a URL, to `dest`, which is replaced whole. A source that cannot be read is logged
/// and leaves `dest` as it was; the caller looks for the file. A write that fails is thrown.
kiln::Routine CopyStreamingAssetsToFile(std::string src, std::string dest);

/// The same, holding up the caller until it is done.
void SyncCopyStreamingAssetsToFile(const std::string& src, const std::string& dest);

/// Creates the folder, and replaces the file whole with the first `length` bytes. Throws on failure.
void WriteBytesToFile(const std::string& path, std::string_view bytes, int64_t length);
void WriteTextToFile(const std::string& path, const std::string& text);
void ConfirmDirectory(const std::string& path);

/// Up to its last ".", wherever that is.
std::string GetPathWithoutExtension(const std::string& path);

/// With "/" for "\": what follows the last `root` in it, else all of it.
std::string AbsoluteToRelativePath(const std::string& root, const std::string& path);

}  // namespace plumwick::FileHelper
