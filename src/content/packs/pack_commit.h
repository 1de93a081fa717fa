#pragma once

#include <string>
#include <vector>

#include "kiln/reflect/class.h"
#include "kiln/system/files.h"

namespace plumwick {

/// What an update of one installed pack changes, written whole before the first change. Its presence means that the
/// update is decided: whoever finds it finishes the update.
struct PackCommitJournal {
  static void Describe(kiln::Class<PackCommitJournal>& c);

  uint32_t Version = 0;

  /// Bundles checked and waiting in the pack's ".incoming" folder, each to replace its namesake.
  std::vector<std::string> Moves;

  /// Bundles that left the pack.
  std::vector<std::string> Removes;
};

/// Puts a downloaded version of a pack in place so that a kill at any moment leaves the old version whole, the new one
/// whole, or a journal that the next start finishes before anything of the pack loads. The order: the new
/// configuration files beside the pack in ".commit", the journal written whole, the waiting bundles moved in, the
/// removed ones deleted, then "AssetBundle" and "ResourcesManifest.cfg" last, so that the pack's
/// "ResourcesManifest.cfg" is there only when every bundle it names is. Main thread only.
class PackCommit {
 public:
  /// Where a pack's downloaded bundles wait, below the pack, until they are checked and committed.
  static constexpr char kIncomingFolder[] = ".incoming";
  static constexpr char kFolder[] = ".commit";
  static constexpr char kJournalFile[] = "journal.json";

  /// Commits into `pack` the configuration files of `configs` and what the journal names. Throws an Error, which
  /// names what failed, when a file cannot be put in place; what was decided is finished at the next start.
  static void Commit(const kiln::Path& pack, const kiln::Path& configs, const PackCommitJournal& journal);

  /// Finishes a commit that a kill interrupted, or takes back one that never got as far as its journal. A damaged
  /// journal is an error, logged, that leaves the installed files as they are. Gives false only for that.
  static bool Recover(const kiln::Path& pack);

  /// Recover for every installed pack.
  static void RecoverAll();

  /// Whether a bundle's name from a manifest is a path below the pack, clear of the pack's staging folders.
  static bool IsBundleName(const kiln::Path& pack, const std::string& name);

 private:
  static void Finish(const kiln::Path& pack, const PackCommitJournal& journal);
};

}  // namespace plumwick
