#include "core/files/zip_helper.h"

#include "kiln/system/calendar.h"
#include "kiln/system/error.h"
#include "kiln/system/service.h"

namespace plumwick {
namespace {

namespace fs = std::filesystem;

struct ZipState {
  /// The folder of the zip being written, ending in a separator; kept after it has been written.
  std::string rootPath;
};

}  // namespace

void ZipHelper::CreateZip(const kiln::Path& sourceFolder, const kiln::Path& zipFile) {
  std::string root = sourceFolder.string();
  if (!root.ends_with(fs::path::preferred_separator)) root += fs::path::preferred_separator;
  kiln::Service<ZipState>().rootPath = root;
  if (!fs::is_directory(root)) throw kiln::Error("there is no folder \"{}\" to zip", sourceFolder.string());

  kiln::ZipWriter writer(zipFile, kiln::ZipWriter::Method::kDeflate, kiln::Calendar::LocalNow());
  CreateZipFiles(root, writer);
  writer.Finish();
}

void ZipHelper::CreateZipFiles(const kiln::Path& folder, kiln::ZipWriter& writer) {
  const std::string& root = kiln::Service<ZipState>().rootPath;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // A link to a folder could lead back up the tree.
    if (entry.is_directory()) {
      if (!entry.is_symlink()) CreateZipFiles(entry.path(), writer);
      continue;
    }
    std::string name = entry.path().string();
    if (name.starts_with(root)) name.erase(0, root.size());
    std::replace(name.begin(), name.end(), '\\', '/');
    writer.Add(name, kiln::ReadFile(entry.path()));
  }
}

void ZipHelper::UnzipFile(const kiln::Path& zipFile, const kiln::Path& destinationFolder) {
  // Names are appended to the destination as they are, so its last part, if any, begins each file's name.
  const fs::path root = destinationFolder.parent_path().empty() ? "." : destinationFolder.parent_path();
  const std::string prefix = destinationFolder.filename().string();
  fs::create_directories(root);

  const kiln::ZipReader archive(zipFile);
  for (size_t i = 0; i < archive.Names().size(); ++i) {
    const std::string& name = archive.Names()[i];
    if (archive.IsLink(i)) throw RefusedEntry("{} holds the link {}, which is not extracted", zipFile.string(), name);
    const std::optional<fs::path> joined = kiln::TryJoinInside(root, prefix + name);
    if (!joined)
      throw RefusedEntry("{} holds the entry \"{}\", which would leave {}", zipFile.string(), name, root.string());
    const fs::path& target = *joined;
    if (name.ends_with('/')) {
      fs::create_directories(target);
      continue;
    }
    fs::create_directories(target.parent_path());
    kiln::ReplaceFileInPieces(target, [&](const kiln::ByteSink& write) { archive.Read(i, write); });
  }
}

}  // namespace plumwick
