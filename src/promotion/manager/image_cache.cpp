/*
 * Keeps downloaded pictures as PNG files on disk and a map from URL to file that is saved as text
 * in the preferences. GetTexture answers from the file while it is still valid; otherwise it
 * starts Download, whose picture goes through OnTextureFetched to SaveImage and then into the map.
 * The caller that started a download gets nothing back and has to ask again. InitDict empties the
 * map before it reads the stored one, so it belongs before the first lookup. New entries stay in
 * memory until SaveDict runs.
 */
#include "promotion/manager/image_cache.h"

#include <filesystem>

#include "core/g.h"
#include "core/net/common_requests.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/system/preferences.h"
#include "promotion/manager/video_cache.h"
#include "promotion/wire/promote_log.h"

namespace plumwick {
namespace {

namespace fs = std::filesystem;

constexpr char kLineEnd = '\n';
constexpr char kPathMark = '|';

// Numbers the decoded textures, so that the first is named "1", the second "2", and so on.
struct TextureNames {
  int64_t next = 1;
};

// The text after the last slash: "a/b/c.png" gives "c.png", "c.png" stays as it is, and "a/b/"
// gives an empty string.
std::string LastSegment(const std::string& url) {
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

/// Whether the map's stored form can hold it, so that it comes back as it was.
bool IsStorable(const std::string& text) {
  return text.find(kLineEnd) == std::string::npos && text.find(kPathMark) == std::string::npos;
}

// The error code overload reports a failed query as false instead of throwing, so one unreadable
// path cannot stop InitDict halfway.
bool Exists(const std::string& path) {
  std::error_code failure;
  return fs::is_regular_file(path, failure);
}

}  // namespace

std::string PromoteImageCache::Folder() { return kiln::Application::PersistentDataPath() + "/" + kFolderName; }

void PromoteImageCache::InitDict() {
  mCachedTextures.clear();
  const std::string stored = kiln::Preferences::GetString(CACHE_KEY);
  if (stored.empty()) return;
  std::string_view rest = stored;
  while (!rest.empty()) {
    const size_t end = rest.find(kLineEnd);
    const std::string_view line = rest.substr(0, end);
    // The last line may lack its line end; the rest is then emptied, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t mark = line.find(kPathMark);
    // A line needs exactly one mark. With none or several, the border between URL and path is
    // unknown, so the line is skipped.
    if (mark == std::string_view::npos || line.find(kPathMark, mark + 1) != std::string_view::npos) continue;
    const std::string path(line.substr(mark + 1));
    if (Exists(path)) mCachedTextures[std::string(line.substr(0, mark))] = path;
  }
  // Stored again at once, so the entries dropped above do not come back at the next start.
  SaveDict();
}

void PromoteImageCache::SaveDict() const {
  std::string stored;
  for (const auto& [url, path] : mCachedTextures) {
    // An entry whose URL or path holds a separator would break the line format. It is left out
    // here but stays usable in memory.
    if (IsStorable(url) && IsStorable(path)) stored.append(url).append(1, kPathMark).append(path).append(1, kLineEnd);
  }
  kiln::Preferences::SetString(CACHE_KEY, stored);
  kiln::Preferences::Save();
}

std::shared_ptr<kiln::Texture> PromoteImageCache::GetTexture(kiln::Component& runner, const std::string& url,
                                                             bool isForFetching) {
  if (url.empty()) return nullptr;
  if (!isForFetching) {
    const auto cached = mCachedTextures.find(url);
    // An entry that is too old falls through to the download below, and its file is replaced when
    // the new picture arrives.
    if (cached != mCachedTextures.end() && G::IsCacheValid(cached->second)) {
      try {
        std::shared_ptr<kiln::Texture> texture = kiln::Texture::Decode(kiln::ReadFile(cached->second));
        texture->name = std::to_string(kiln::Service<TextureNames>().next++);
        return texture;
      } catch (const std::exception& failure) {
        PromoteLog::Error(failure);
        return nullptr;
      }
    }
  }
  // One download per URL: later callers get none until the running one has ended.
  if (mDownloading->contains(url)) return nullptr;
  mDownloading->insert(url);
  runner.StartRoutine(Download(url));
  return nullptr;
}

kiln::Routine PromoteImageCache::Download(std::string url) {
  // Whatever becomes of it, the URL may be asked for again afterwards.
  struct Ended {
    // Holds its own share of the set, so the erase in the destructor works even after the cache
    // has been destroyed.
    std::shared_ptr<std::set<std::string>> downloading;
    std::string url;
    ~Ended() { downloading->erase(url); }
  };
  const Ended ended{mDownloading, url};
  kiln::Routine download =
      CommonRequests::RequestImage(url, [this](std::shared_ptr<kiln::Texture> texture, std::string fetched) {
        // The texture is disposed of after saving, because GetTexture decodes a new one from the
        // file.
        OnTextureFetched(texture, fetched, true);
      });
  co_await std::move(download);
}

void PromoteImageCache::OnTextureFetched(const std::shared_ptr<kiln::Texture>& texture, const std::string& url,
                                         bool disposeTexture) {
  mDownloading->erase(url);
  if (!texture || url.empty()) return;
  const std::string path = SaveImage(texture, FileNameFor(url), disposeTexture);
  if (!path.empty()) mCachedTextures[url] = path;
}

std::string PromoteImageCache::FileNameFor(const std::string& url) const {
  // A known URL keeps its file name, so a fresh download overwrites the old file and leaves no
  // second one behind.
  if (const auto known = mCachedTextures.find(url); known != mCachedTextures.end()) {
    return fs::path(known->second).filename().string();
  }
  const std::string segment = LastSegment(url);
  const auto isTaken = [&](const std::string& name) {
    const std::string path = Folder() + "/" + name;
    for (const auto& [other, otherPath] : mCachedTextures) {
      if (otherPath == path) return true;
    }
    return false;
  };
  // The segment must also be storable, since a separator in the path would keep the entry out of
  // the saved map.
  const bool isPlain = !segment.empty() && segment != "." && segment != ".." && IsStorable(segment) &&
                       kiln::TryJoinInside(Folder(), segment).has_value();
  if (isPlain && !isTaken(segment)) return segment;
  // Named by the whole URL, and the segment kept for its extension.
  const std::string hashed = fmt::format("{}_{}", static_cast<uint32_t>(PromoteVideoCache::UrlHash(url)),
                                         isPlain ? segment : std::string("picture.png"));
  return hashed;
}

std::string PromoteImageCache::SaveImage(const std::shared_ptr<kiln::Texture>& texture, const std::string& name,
                                         bool disposeTexture) {
  std::string path;
  try {
    const std::string folder = Folder();
    fs::create_directories(folder);
    const kiln::Path file = kiln::JoinInside(folder, name);
    kiln::ReplaceFile(file, texture->EncodePng());
    // Set only after the file has been written, so a failure in an earlier step leaves the result
    // empty.
    path = file.string();
  } catch (const std::exception& failure) {
    PromoteLog::Error(failure);
  }
  // Placed after the try block, so the texture is released even when saving failed.
  if (disposeTexture) texture->Destroy();
  return path;
}

}  // namespace plumwick
