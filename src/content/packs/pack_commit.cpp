#include "content/packs/pack_commit.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "content/packs/common.h"
#include "content/packs/record_json.h"
#include "kiln/system/log.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

/// The configuration files in the order in which they are put in place: "ResourcesManifest.cfg", which the catalogue
/// takes for a sign that the pack is installed, comes last.
constexpr std::array<const char*, 2> kConfigOrder = {Common::MAIN_MANIFEST_FILE_NAME,
                                                     Common::RESOURCES_MANIFEST_FILE_NAME};

std::optional<std::string> BadNameIn(const Path& pack, const PackCommitJournal& journal) {
  for (const auto* names : {&journal.Moves, &journal.Removes}) {
    for (const std::string& name : *names) {
      if (!PackCommit::IsBundleName(pack, name)) return name;
    }
  }
  return std::nullopt;
}

/// The pack's folder without a separator at its end, so that paths below it compare as written.
Path FolderOf(const Path& pack) { return pack.has_filename() ? pack : pack.parent_path(); }

}  // namespace

void PackCommit::Commit(const Path& given, const Path& configs, const PackCommitJournal& journal) {
  const Path pack = FolderOf(given);
  if (const auto bad = BadNameIn(pack, journal)) {
    throw Error("the bundle name \"{}\" would lead out of {} or into its staging", *bad, pack.string());
  }
  const Path folder = pack / kFolder;
  fs::remove_all(folder);
  for (const char* config : kConfigOrder) ReplaceFileWithCopy(folder / config, configs / config);
  const Path incoming = pack / kIncomingFolder;
  for (const std::string& name : journal.Moves) {
    if (!fs::is_regular_file(fs::symlink_status(incoming / name))) {
      // Whatever stands there in its place is taken out, so that the next run fetches the bundle again.
      std::error_code ignored;
      fs::remove_all(folder, ignored);
      fs::remove_all(incoming / name, ignored);
      throw Error("the bundle {} is not waiting in {}", name, incoming.string());
    }
  }
  try {
    CheckChangeable(pack, journal);
  } catch (const std::exception&) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
  // From here on the update is decided.
  ReplaceFile(folder / kJournalFile, ToJson(journal));
  try {
    Finish(pack, journal);
  } catch (const std::exception& failure) {
    TakeOut(pack, failure.what());
    throw Error("{}; the pack is to be installed again whole", failure.what());
  }
}

bool PackCommit::Recover(const Path& given) {
  const Path pack = FolderOf(given);
  const Path folder = pack / kFolder;
  std::error_code ignored;
  if (!fs::exists(folder, ignored)) return true;
  const Path journalFile = folder / kJournalFile;
  if (!fs::exists(journalFile, ignored)) {
    LogInfo("the update of {} was stopped before it began; the installed pack stays as it is", pack.string());
    fs::remove_all(folder, ignored);
    return !fs::exists(folder, ignored);
  }
  PackCommitJournal journal;
  const std::optional<std::string> text = TryReadFile(journalFile);
  const bool isRead = text && Guarded([&] { FromJson(*text, journal); });
  const std::optional<std::string> bad = isRead ? BadNameIn(pack, journal) : std::nullopt;
  if (!isRead || bad) {
    return TakeOut(pack, fmt::format("its journal {} is damaged{}", journalFile.string(),
                                     bad ? fmt::format(" (it names \"{}\")", *bad) : ""));
  }
  LogInfo("finishing the update of {} to version {}, which was interrupted", pack.string(), journal.Version);
  try {
    Finish(pack, journal);
  } catch (const std::exception& failure) {
    return TakeOut(pack, failure.what());
  }
  return true;
}

bool PackCommit::IsUnfinished(const Path& pack) {
  std::error_code ignored;
  return fs::exists(FolderOf(pack) / kFolder / kJournalFile, ignored);
}

void PackCommit::RecoverAll() {
  std::error_code ignored;
  const Path root = Common::PATH();
  if (!fs::is_directory(root, ignored)) return;
  for (const auto& entry : fs::directory_iterator(root, ignored)) {
    if (entry.is_directory(ignored) && fs::exists(entry.path() / kFolder, ignored)) Recover(entry.path());
  }
}

bool PackCommit::IsBundleName(const Path& pack, const std::string& name) {
  const std::optional<Path> joined = TryJoinInside(pack, name);
  if (!joined) return false;
  const Path relative = joined->lexically_relative(pack);
  return !relative.empty() && !relative.begin()->string().starts_with('.');
}

void PackCommit::Finish(const Path& pack, const PackCommitJournal& journal) {
  // Every step may have been done already by the run that was stopped: each is done only when it is still to do.
  // Nothing of the new version can stand in the way of another of its files, as its names are checked to form no
  // file-and-folder pair; so whatever is in the way is of the old version, or of nothing, and is cleared.
  const Path folder = pack / kFolder;
  // The old "ResourcesManifest.cfg" goes first, while the new one still waits.
  if (fs::exists(folder / Common::RESOURCES_MANIFEST_FILE_NAME)) {
    ClearWay(pack, pack / Common::RESOURCES_MANIFEST_FILE_NAME);
  }
  for (const std::string& name : journal.Removes) ClearWay(pack, pack / name);
  const Path incoming = pack / kIncomingFolder;
  for (const std::string& name : journal.Moves) {
    const Path staged = incoming / name;
    if (!fs::exists(fs::symlink_status(staged))) continue;
    const Path target = pack / name;
    ClearWay(pack, target);
    fs::create_directories(target.parent_path());
    fs::rename(staged, target);
  }
  for (const char* config : kConfigOrder) {
    if (!fs::exists(folder / config)) continue;
    ClearWay(pack, pack / config);
    fs::rename(folder / config, pack / config);
  }
  fs::remove(folder / kJournalFile);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::remove_all(incoming, ignored);
}

void PackCommit::ClearWay(const Path& root, const Path& target) {
  const Path relative = target.lexically_relative(root);
  Path walked = root;
  for (auto step = relative.begin(); step != relative.end(); ++step) {
    walked /= *step;
    const fs::file_status status = fs::symlink_status(walked);
    if (!fs::exists(status)) return;
    if (walked == target) {
      fs::remove_all(walked);
    } else if (!fs::is_directory(status)) {
      fs::remove(walked);
      return;
    }
  }
}

void PackCommit::CheckChangeable(const Path& pack, const PackCommitJournal& journal) {
  // The folders whose entries change, and the files that are replaced or deleted, must allow it; a file or folder that
  // is read-only or immutable would otherwise stop the commit half done.
  std::set<Path> checked;
  const auto check = [&](const Path& path) {
    if (!checked.insert(path).second) return;
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT && errno != ENOTDIR) {
      throw Error("{} cannot be changed: {}", path.string(), std::strerror(errno));
    }
  };
  const auto checkTarget = [&](const Path& target) {
    check(target);
    for (Path folder = target.parent_path(); folder != pack.parent_path(); folder = folder.parent_path()) {
      std::error_code ignored;
      if (fs::is_directory(folder, ignored)) {
        check(folder);
        break;
      }
    }
  };
  for (const char* config : kConfigOrder) checkTarget(pack / config);
  for (const std::string& name : journal.Removes) checkTarget(pack / name);
  for (const std::string& name : journal.Moves) {
    checkTarget(pack / name);
    check(pack / kIncomingFolder / name);
    check((pack / kIncomingFolder / name).parent_path());
  }
}

bool PackCommit::TakeOut(const Path& pack, const std::string& why) {
  LogError("the update of {} cannot be finished: {}; the pack is taken out, to be installed again whole", pack.string(),
           why);
  std::error_code failure;
  // Without it the pack reads as not installed, whatever else is left.
  fs::remove(pack / Common::RESOURCES_MANIFEST_FILE_NAME, failure);
  if (fs::exists(fs::symlink_status(pack / Common::RESOURCES_MANIFEST_FILE_NAME, failure))) {
    LogError("{} cannot be taken out: the pack is left unfinished, and is not played", pack.string());
    return false;
  }
  for (const auto& entry : fs::directory_iterator(pack, failure)) {
    if (entry.path().filename() != kFolder) fs::remove_all(entry.path(), failure);
  }
  fs::remove_all(pack / kFolder, failure);
  fs::remove(pack, failure);
  return !IsUnfinished(pack);
}

void PackCommitJournal::Describe(Class<PackCommitJournal>& c) {
  c.Field("Version", &PackCommitJournal::Version, kSaved)
      .Field("Moves", &PackCommitJournal::Moves, kSaved)
      .Field("Removes", &PackCommitJournal::Removes, kSaved);
}

KILN_CLASS(PackCommitJournal);

}  // namespace plumwick
