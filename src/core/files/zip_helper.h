#pragma once

#include "kiln/assets/zip_archive.h"

// Failures are thrown, and nothing is logged.
namespace plumwick::ZipHelper {

/// Packs every file below the folder, dated now. Folders get no entries. Main thread only.
void CreateZip(const kiln::Path& sourceFolder, const kiln::Path& zipFile);

/// Adds the files below `folder`, each named by its path from there.
void CreateZipFiles(const kiln::Path& folder, kiln::ZipWriter& writer);

/// What no disk and no second try would extract: a link, or a name that would leave the folder.
class RefusedEntry : public kiln::Error {
 public:
  using Error::Error;
};

/// Extracts every entry, replacing files that are there. It fails at an entry that is damaged, or is refused
/// (RefusedEntry); those before it stay. Any thread may call it.
void UnzipFile(const kiln::Path& zipFile, const kiln::Path& destinationFolder);

}  // namespace plumwick::ZipHelper
