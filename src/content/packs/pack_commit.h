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
/// configuration files beside the pack in ".commit", a check that every step can be made, the journal written whole,
/// the pack's "ResourcesManifest.cfg" taken out, the removed bundles deleted, the waiting ones moved in (clearing
/// whatever stands in their way), then "AssetBundle" and "ResourcesManifest.cfg" last. So the pack's
/// "ResourcesManifest.cfg", by which scripts know a pack for installed, is there only when every bundle it names is.
///
/// A commit that cannot be finished (a damaged journal, a step that fails) is never left to be played as a mixture:
/// the pack is taken out whole, so that it reads as not installed and is installed again whole. Main thread only.
class PackCommit {
 public:
  /// Where a pack's downloaded bundles wait, below the pack, until they are checked and committed.
  static constexpr char kIncomingFolder[] = ".incoming";
  static constexpr char kFolder[] = ".commit";
  static constexpr char kJournalFile[] = "journal.json";

  /// Commits into `pack` the configuration files of `configs` and what the journal names. Throws an Error, which
  /// names what failed: before the journal, when a step could not be made (the installed pack stays as it was, and
  /// bundles found unfit to wait in ".incoming" are taken out to be fetched again); after it, when a step failed (the
  /// pack is then taken out, or, when even that fails, left to the next start's Recover).
  static void Commit(const kiln::Path& pack, const kiln::Path& configs, const PackCommitJournal& journal);

  /// Finishes a commit that a kill interrupted, or takes back one that never got as far as its journal. One that
  /// cannot be finished is logged, and the pack is taken out. Gives true when the pack may be read: whole at some
  /// version, or not there at all; false while a commit is left unfinished, when nothing of the pack may be played.
  static bool Recover(const kiln::Path& pack);

  /// Whether a commit of `pack` has begun and not ended. Such a pack is not to be read.
  static bool IsUnfinished(const kiln::Path& pack);

  /// Recover for every installed pack.
  static void RecoverAll();

  /// Takes out what stands at `target`, a path below `root`, or as a file where one of its folders goes. Throws what
  /// the file system throws.
  static void ClearWay(const kiln::Path& root, const kiln::Path& target);

  /// Whether a bundle's name from a manifest is a path below the pack, clear of the pack's staging folders.
  static bool IsBundleName(const kiln::Path& pack, const std::string& name);

 private:
  static void Finish(const kiln::Path& pack, const PackCommitJournal& journal);

  /// Throws an Error that names the first folder or file of the commit's steps that cannot be changed.
  static void CheckChangeable(const kiln::Path& pack, const PackCommitJournal& journal);

  /// Takes the pack out, its "ResourcesManifest.cfg" first. Gives whether nothing of the commit is left.
  static bool TakeOut(const kiln::Path& pack, const std::string& why);
};

}  // namespace plumwick
