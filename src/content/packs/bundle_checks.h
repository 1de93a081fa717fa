#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/packs/resources_manifest.h"
#include "kiln/reflect/class.h"
#include "kiln/system/files.h"

namespace plumwick {

/// What was found of one installed bundle file the last time it was read whole.
struct BundleCheckRecord {
  struct File {
    static void Describe(kiln::Class<File>& c);

    int64_t Size = 0;
    int64_t Time = 0;  ///< Its time of last change, in the file clock's ticks.
    uint32_t Crc = 0;
    bool HotFix = false;  ///< Put in place by a hot fix, which may replace a bundle without its manifest.
  };

  static void Describe(kiln::Class<BundleCheckRecord>& c);

  std::map<std::string, File> Files;
};

/// Tells whether a pack's installed bundle files are those that its manifest describes. The size is looked at every
/// time, which costs nothing; the CRC, which reads the whole file, once for each state of a file, known by its size
/// and its time of last change, and remembered beside the installed packs in ".checked/<pack>.json". So a download
/// reads a big pack whole once, and after that only the files that changed. A bundle that a hot fix put in place is
/// right as it was placed, whatever the manifest says, until a new version of its pack replaces it. Main thread only.
class BundleChecks {
 public:
  /// For the installed pack of that name.
  explicit BundleChecks(const std::string& pack);

  /// Logs what is wrong with it: a file missing, of another size, or of another CRC than `record` gives.
  bool IsRight(const kiln::Path& file, const ResourcesManifestRawData::AssetBundle& record);

  /// Remembers that the file is the bundle, as a check has just found.
  void Remember(const kiln::Path& file, const ResourcesManifestRawData::AssetBundle& record);

  /// Remembers the bundle files that a hot fix has just moved below the installed packs' root, laid out as it is
  /// (`<pack>/<bundle>`), so that they are not taken for damage. `placed` are their paths from that root.
  static void RememberHotFix(const std::vector<std::string>& placed);

  /// Writes what was found; a failure is logged, and the files are read again next time.
  void Save() const;

  /// Whether the file exists and has the size that `record` gives, or is as a hot fix placed it.
  bool HasItsSize(const kiln::Path& file, const ResourcesManifestRawData::AssetBundle& record) const;

 private:
  /// Whether the file is, by its size and time, as a hot fix placed it.
  bool IsAsHotFixed(const ResourcesManifestRawData::AssetBundle& record, const BundleCheckRecord::File& state) const;

  kiln::Path file_;
  BundleCheckRecord record_;
};

}  // namespace plumwick
