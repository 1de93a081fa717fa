#pragma once

#include <set>

#include "kiln/graphics/textures/texture.h"
#include "kiln/kiln.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// Promotion pictures kept as PNG files under the persistent "more_game" folder for CACHE_DATA_HOURS, found through a
/// map from URL to file that is stored in the text preference CACHE_KEY, one "url|path" line an entry.
///
/// A lookup of a picture that is missing or too old starts its download; every caller that asks before it has been
/// saved gets none. Two URLs never share a file, and a name taken from a URL never leaves the folder.
class PromoteImageCache {
 public:
  static constexpr char CACHE_KEY[] = "more_game_texs";
  static constexpr char kFolderName[] = "more_game";

  /// Reads the stored map, keeping only the entries whose files exist, and stores it again.
  void InitDict();
  void SaveDict() const;

  /// A new texture of the cached picture, which the caller owns; or none, after starting its download on `runner`
  /// unless one is under way. With `isForFetching` the picture is downloaded again even when it is cached.
  std::shared_ptr<kiln::Texture> GetTexture(kiln::Component& runner, const std::string& url, bool isForFetching);

  /// Saves a downloaded picture for `url`, replacing what it had.
  void OnTextureFetched(const std::shared_ptr<kiln::Texture>& texture, const std::string& url, bool disposeTexture);

  /// Writes the PNG file whole and gives its full path; empty when it could not be written.
  std::string SaveImage(const std::shared_ptr<kiln::Texture>& texture, const std::string& name, bool disposeTexture);

  /// Where the picture of `url` is, or goes. Its last "/" segment, unless another URL has that file or the segment is
  /// no plain file name.
  std::string FileNameFor(const std::string& url) const;

  bool IsDownloading(const std::string& url) const { return mDownloading->contains(url); }
  const kiln::OrderedMap<std::string, std::string>& Entries() const { return mCachedTextures; }

  static std::string Folder();

 private:
  kiln::Routine Download(std::string url);

  kiln::OrderedMap<std::string, std::string> mCachedTextures;
  /// Shared with the downloads, whose end may come after the cache is gone.
  std::shared_ptr<std::set<std::string>> mDownloading = std::make_shared<std::set<std::string>>();
};

}  // namespace plumwick
