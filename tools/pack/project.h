#pragma once

#include <set>

#include "kiln/assets/asset_source.h"

namespace plumwick {

class Project;

/// The files that will make one bundle. Importing them shows which other bundles they need.
class BundleDraft : public kiln::AssetSource {
 public:
  explicit BundleDraft(Project& project) : project_(project) {}

  void Add(const std::string& path);
  std::shared_ptr<kiln::Asset> Resolve(const std::string& path) override;

  /// The other bundles that what has been imported refers to.
  const std::set<std::string>& Needs() const { return needs_; }

 private:
  std::string ReadFile(const std::string& pathAsWritten) override;

  Project& project_;
  std::set<std::string> needs_;
};

/// An author's folder, as one pack sees it: its own bundles and, for a game, those of the main app to refer to.
class Project {
 public:
  using Bundles = std::map<std::string, BundleDraft>;

  /// Throws when the project has no such pack.
  Project(kiln::Path root, const std::string& packName);
  Project(const Project&) = delete;

  /// Imports every asset of the pack. Throws an Error that names the first file at fault.
  void Check();

  bool IsOwn(const std::string& bundle) const { return bundle.starts_with(packName_ + "/"); }

  /// The bundle that holds a path, or a "path#piece"; null when none does.
  Bundles::value_type* BundleOf(const std::string& path);

  Bundles& AllBundles() { return bundles_; }
  const kiln::Path& Root() const { return root_; }

  /// The project path of the file in which the pack may describe its packages.
  const std::string& PackagesPath() const { return packagesPath_; }

 private:
  std::string GameFolder() const;
  void Scan(const std::string& pack, const std::string& folder);

  kiln::Path root_;
  std::string packName_;
  std::string packagesPath_;
  Bundles bundles_;
};

bool IsScene(const std::string& path);
bool IsSidecar(const std::string& path);

}  // namespace plumwick
