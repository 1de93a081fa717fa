/*
 * Deletes and moves directory trees and lists the files in them. MoveDirectory plans its moves
 * before it carries them out through MoveFile, so a refused target leaves the source as it was.
 * QueryAllFilePaths empties one shared list and RecursionDirToFilePaths fills it; called by
 * itself, the latter adds to what an earlier query left.
 */
#include "core/files/directories.h"

#include "kiln/reflect/class.h"
#include "kiln/system/files.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMeta = ".meta";

struct FileQuery {
  std::vector<std::string> s_filePaths;
};

// A path made only of these characters becomes empty, since npos + 1 is 0. DeleteDirectory then
// refuses "/" as no directory.
fs::path WithoutTrailing(std::string_view path, std::string_view characters) {
  return path.substr(0, path.find_last_not_of(characters) + 1);
}

// Counts the root as inside itself. Against "/a/b", "/a/b/c" gives "c" and is inside, while "/a/d"
// gives "../d" and is not.
bool IsInside(const fs::path& path, const fs::path& root) {
  const fs::path relative = fs::relative(fs::absolute(path), fs::absolute(root));
  return !relative.empty() && *relative.begin() != "..";
}

void MoveFile(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code error;
  // A rename replaces an existing file but cannot cross file systems; only that error leads on to
  // the copy below.
  fs::rename(from, to, error);
  if (!error) return;
  if (error != std::errc::cross_device_link) throw fs::filesystem_error("cannot move", from, to, error);
  if (fs::is_symlink(from)) {
    // Creating a link fails where something already exists, so the old file goes first.
    fs::remove(to);
    fs::copy_symlink(from, to);
  } else {
    kiln::ReplaceFileWithCopy(to, from);
  }
  // Comes last, so that a failed copy leaves the source file in place.
  fs::remove(from);
}

// With needMeta, "a/b.meta" is left out if "a/b" is a directory, and other files are listed.
// Without it, the ending alone decides.
bool IsListed(const std::string& file, bool needMeta) {
  return needMeta ? !fs::is_directory(kiln::ReplaceAll(file, kMeta, "")) : !file.ends_with(kMeta);
}

}  // namespace

void Extensions::DeleteDirectory(const std::string& directory) {
  // With a slash at its end, a link would stand for what it leads to.
  const fs::path root = WithoutTrailing(directory, "/");
  if (!fs::is_directory(root)) throw kiln::Error("there is no directory \"{}\" to delete", directory);
  fs::remove_all(root);
}

void Extensions::MoveDirectory(const std::string& source, const std::string& target) {
  const fs::path from = WithoutTrailing(source, "/\\ ");
  const fs::path to = WithoutTrailing(target, "/\\ ");
  // The status of the link itself is tested, so a link to a directory is refused as a source.
  if (!fs::is_directory(fs::symlink_status(from))) throw kiln::Error("there is no directory \"{}\" to move", source);
  if (to.empty()) throw kiln::Error("\"{}\" cannot be moved to \"{}\"", source, target);

  // Collected first, so that no file is moved while the iterator still walks the tree.
  std::vector<std::pair<fs::path, fs::path>> moves;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    if (fs::is_directory(entry.symlink_status())) continue;
    // For "a/x/f.txt" moved from "a" to "b", this is "x", the folder "b/x" and the destination
    // "b/x/f.txt". A file directly in the source gives an empty path and goes straight into the
    // target.
    const fs::path relative = entry.path().lexically_relative(from).parent_path();
    const fs::path folder = relative.empty() ? to : kiln::JoinInside(to, relative.string());
    if (IsInside(folder, from)) throw kiln::Error("\"{}\" cannot be moved into itself", source);
    moves.emplace_back(entry.path(), folder / entry.path().filename());
  }
  for (const auto& [file, destination] : moves) MoveFile(file, destination);
  fs::remove_all(from);
}

// The result refers to the shared list itself, so a caller that needs it beyond the next query
// must copy it.
const std::vector<std::string>& ZNUtils::QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                           const ExcludedDirs& excludeDir) {
  std::vector<std::string>& paths = kiln::Service<FileQuery>().s_filePaths;
  paths.clear();
  RecursionDirToFilePaths(rootDir, needMeta, excludeDir);
  return paths;
}

void ZNUtils::RecursionDirToFilePaths(const std::string& rootDir, bool needMeta, const ExcludedDirs& excludeDir) {
  if (!fs::is_directory(rootDir) || !IsDirTestPassed(rootDir, excludeDir)) return;
  std::vector<std::string> subDirectories;
  for (const fs::directory_entry& entry : fs::directory_iterator(rootDir)) {
    if (entry.is_directory()) {
      // A link to a directory is neither entered nor listed, which keeps a link that leads back up
      // from causing an endless descent.
      if (!entry.is_symlink()) subDirectories.push_back(entry.path());
    } else if (IsListed(entry.path(), needMeta)) {
      kiln::Service<FileQuery>().s_filePaths.push_back(entry.path());
    }
  }
  for (const std::string& directory : subDirectories) RecursionDirToFilePaths(directory, needMeta, excludeDir);
}

bool ZNUtils::IsDirTestPassed(const std::string& dir, const ExcludedDirs& excludeDir) {
  // Compares plain endings, not whole names: "Temp" excludes "a/Temp" and "a/MyTemp" alike.
  return !excludeDir || std::ranges::none_of(*excludeDir, [&](const std::string& end) { return dir.ends_with(end); });
}

KILN_NAMESPACE(Extensions, [](kiln::Namespace& c) {
  c.Static("DeleteDirectory", &Extensions::DeleteDirectory)
      .Names({"directory"})
      .Static("MoveDirectory", &Extensions::MoveDirectory)
      .Names({"source", "target"});
});

KILN_NAMESPACE(ZNUtils, [](kiln::Namespace& c) {
  c.StaticField("s_filePaths", &FileQuery::s_filePaths)
      .Static("QueryAllFilePaths", &ZNUtils::QueryAllFilePaths)
      .Names({"rootDir", "needMeta", "excludeDir"})
      .Static("RecursionDirToFilePaths", &ZNUtils::RecursionDirToFilePaths)
      .Names({"rootDir", "needMeta", "excludeDir"})
      .Static("IsDirTestPassed", &ZNUtils::IsDirTestPassed)
      .Names({"dir", "excludeDir"});
});

}  // namespace plumwick
