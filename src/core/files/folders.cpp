/*
 * Finds folders to write to, measures free disk space and builds numbered file names. The folder
 * functions return text ready for a file name to be appended, and only GetWritableFolderPath
 * creates anything on disk. CreateFileList gets its names from CreateFileName, so both follow the
 * same rules for padding and braces.
 */
#include "core/files/folders.h"

#include "bridge/bridge.h"
#include "kiln/reflect/class.h"
#include "kiln/system/application.h"
#include "kiln/system/device.h"
#include "kiln/system/files.h"

namespace plumwick {

using namespace kiln;

std::string ZNUtils::GetWritableFolderPath(const std::string& folder) {
  const std::string& root = Application::PersistentDataPath();
  // Nothing is created for an empty folder; the root is returned with its slash.
  if (folder.empty()) return root + "/";
  // The folder is appended to the root, so a leading slash keeps it inside; a ".." step does not.
  const size_t start = folder.find_first_not_of('/');
  // A folder of slashes alone stands for the root. "/saves" creates "saves" below the root, while
  // the returned text keeps the slash as given.
  std::filesystem::create_directories(start == std::string::npos ? Path(root) : JoinInside(root, folder.substr(start)));
  return root + "/" + folder;
}

std::string ZNUtils::GetTemporaryFolderPath() {
  // No answer and an empty answer both end as an empty text, which gets no slash that would turn
  // it into the file system's root.
  std::string path = CallAction_Retstr(ACTION_RETSTR_TEMPORARY_PATH).value_or("");
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path;
}

// Shifting by 20 divides by 1,048,576 and rounds down: 5,368,709,120 bytes give 5120.
int ZNUtils::CheckAvailableSpace() { return static_cast<int>(Device::FreeDiskSpace() >> 20); }

std::string ZNUtils::CreateFileName(const std::string& path, int no, const std::string& suffix, int minDigits) {
  // The name was once a format text, in which a brace means something.
  if ((path + suffix).find_first_of("{}") != std::string::npos) {
    throw Error("\"{}\" and \"{}\" may not hold a brace", path, suffix);
  }
  // Widened before abs, because the smallest int has no positive counterpart in 32 bits.
  const std::string digits = std::to_string(std::abs(int64_t{no}));
  // The sign does not count as a digit, so -7 with three digits gives "-007". A number that is
  // already longer, such as 1234, gets no padding and is not cut.
  const std::string padding(std::max(0, minDigits - static_cast<int>(digits.size())), '0');
  return path + (no < 0 ? "-" : "") + padding + digits + suffix;
}

// `count` is the last number, not an amount: from 3 to 5 there are three names. A start beyond it
// gives an empty list.
BetterList<std::string> ZNUtils::CreateFileList(const std::string& path, int count, const std::string& suffix,
                                                int startNo, int minDigits) {
  BetterList<std::string> names;
  // Counted wide, so that a count of the largest int ends.
  for (int64_t no = startNo; no <= count; ++no)
    names.Add(CreateFileName(path, static_cast<int>(no), suffix, minDigits));
  return names;
}

KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  c.Static("GetWritableFolderPath", &ZNUtils::GetWritableFolderPath)
      .Names({"folder"})
      .Defaults(std::string())
      .Static("GetCachesFolderPath", &ZNUtils::GetCachesFolderPath)
      .Names({"folder"})
      .Static("GetTemporaryFolderPath", &ZNUtils::GetTemporaryFolderPath)
      .Static("CheckAvailableSpace", &ZNUtils::CheckAvailableSpace)
      .Static("CreateFileName", &ZNUtils::CreateFileName)
      .Names({"path", "no", "suffix", "minDigits"})
      .Defaults(std::string(), ZNUtils::kFileNumberDigits)
      .Static("CreateFileList",
              [](const std::string& path, int count, const std::string& suffix, int startNo, int minDigits) {
                // The registered form returns a std::vector in place of the BetterList that C++
                // callers get.
                BetterList<std::string> names = ZNUtils::CreateFileList(path, count, suffix, startNo, minDigits);
                return std::vector<std::string>(names.ToArray());
              })
      .Names({"path", "count", "suffix", "startNo", "minDigits"})
      .Defaults(std::string(), 1, ZNUtils::kFileNumberDigits);
});

}  // namespace plumwick
