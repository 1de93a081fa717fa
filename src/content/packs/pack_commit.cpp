#include "content/packs/pack_commit.h"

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

}  // namespace

void PackCommit::Commit(const Path& pack, const Path& configs, const PackCommitJournal& journal) {
  if (const auto bad = BadNameIn(pack, journal)) {
    throw Error("the bundle name \"{}\" would lead out of {} or into its staging", *bad, pack.string());
  }
  const Path folder = pack / kFolder;
  fs::remove_all(folder);
  for (const char* config : kConfigOrder) ReplaceFileWithCopy(folder / config, configs / config);
  for (const std::string& name : journal.Moves) {
    if (!fs::is_regular_file(pack / kIncomingFolder / name)) {
      fs::remove_all(folder);
      throw Error("the bundle {} is not waiting in {}", name, (pack / kIncomingFolder).string());
    }
  }
  // From here on the update is decided.
  ReplaceFile(folder / kJournalFile, ToJson(journal));
  Finish(pack, journal);
}

bool PackCommit::Recover(const Path& pack) {
  const Path folder = pack / kFolder;
  std::error_code ignored;
  if (!fs::exists(folder, ignored)) return true;
  const Path journalFile = folder / kJournalFile;
  if (!fs::exists(journalFile, ignored)) {
    LogInfo("the update of {} was stopped before it began; the installed pack stays as it is", pack.string());
    fs::remove_all(folder, ignored);
    return true;
  }
  PackCommitJournal journal;
  const std::optional<std::string> text = TryReadFile(journalFile);
  const bool isRead = text && Guarded([&] { FromJson(*text, journal); });
  const std::optional<std::string> bad = isRead ? BadNameIn(pack, journal) : std::nullopt;
  if (!isRead || bad) {
    LogError("the update of {} cannot be finished: its journal {} is damaged{}; the installed pack stays as it is",
             pack.string(), journalFile.string(), bad ? fmt::format(" (it names \"{}\")", *bad) : "");
    fs::remove_all(folder, ignored);
    return false;
  }
  LogInfo("finishing the update of {} to version {}, which was interrupted", pack.string(), journal.Version);
  try {
    Finish(pack, journal);
  } catch (const std::exception& failure) {
    LogError("the update of {} cannot be finished: {}", pack.string(), failure.what());
    return false;
  }
  return true;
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
  const Path incoming = pack / kIncomingFolder;
  for (const std::string& name : journal.Moves) {
    const Path staged = incoming / name;
    if (!fs::exists(staged)) continue;
    const Path target = pack / name;
    fs::create_directories(target.parent_path());
    fs::rename(staged, target);
  }
  for (const std::string& name : journal.Removes) fs::remove(pack / name);
  const Path folder = pack / kFolder;
  for (const char* config : kConfigOrder) {
    if (fs::exists(folder / config)) fs::rename(folder / config, pack / config);
  }
  fs::remove(folder / kJournalFile);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::remove_all(incoming, ignored);
}

void PackCommitJournal::Describe(Class<PackCommitJournal>& c) {
  c.Field("Version", &PackCommitJournal::Version, kSaved)
      .Field("Moves", &PackCommitJournal::Moves, kSaved)
      .Field("Removes", &PackCommitJournal::Removes, kSaved);
}

KILN_CLASS(PackCommitJournal);

}  // namespace plumwick
