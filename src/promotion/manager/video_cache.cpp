/*
 * Maps a video's URL to a file name and fills that file on request. IsCached and CacheVideo both
 * go through GetVideoFullLocalPath, so they agree on the path, and each lookup also makes the
 * folder and removes a file that is too short. An empty path means no usable place: IsCached then
 * answers false and CacheVideo writes nothing.
 */
#include "promotion/manager/video_cache.h"

#include <filesystem>

#include "core/text/text_encoding.h"
#include "kiln/net/web_request.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "promotion/wire/promote_log.h"

namespace plumwick::PromoteVideoCache {
namespace {

namespace fs = std::filesystem;

/// A body no longer than this is an error page or nothing, not a video.
constexpr size_t kShortestBody = 10;

// The dot counts only after the last slash: "a/b.mp4" gives ".mp4", while "a.b/c" and "a/b." give
// an empty text.
std::string Extension(const std::string& url) {
  const size_t dot = url.rfind('.');
  const size_t slash = url.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == url.size()) return {};
  return url.substr(dot);
}

}  // namespace

// Unsigned arithmetic makes the wrap well defined; the signed result can put a minus sign into the
// file name. "ab" gives 31 * 97 + 98 = 3105.
int32_t UrlHash(std::string_view url) {
  const std::string units = Encode(url, TextEncoding::kUnicode);
  uint32_t hash = 0;
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    const auto unit = static_cast<uint16_t>(static_cast<uint8_t>(units[i]) | static_cast<uint8_t>(units[i + 1]) << 8);
    hash = 31 * hash + unit;
  }
  return static_cast<int32_t>(hash);
}

std::string GetVideoShortLocalPath(const std::string& url) {
  std::error_code failure;
  fs::create_directories(kiln::Application::PersistentDataPath() + "/" + kFolder, failure);
  return fmt::format("{}{}{}", kFolder, UrlHash(url), Extension(url));
}

std::string GetVideoFullLocalPath(const std::string& url) {
  const std::optional<kiln::Path> path =
      kiln::TryJoinInside(kiln::Application::PersistentDataPath(), GetVideoShortLocalPath(url));
  if (!path) return {};
  std::error_code failure;
  if (fs::is_regular_file(*path, failure) && fs::file_size(*path, failure) <= kSmallestVideo)
    fs::remove(*path, failure);
  return path->string();
}

bool IsCached(const std::string& url) {
  const std::string path = GetVideoFullLocalPath(url);
  std::error_code failure;
  return !path.empty() && fs::is_regular_file(path, failure);
}

// The URL is taken by value because the routine still reads it after the wait, when the caller's
// text may be gone.
kiln::Routine CacheVideo(std::string url) {
  const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::Get(url);
  co_await request;
  if (!request->Succeeded()) {
    co_return PromoteLog::Error("failed to fetch video: {}\n{}", url, request->ErrorText());
  }
  if (request->Bytes().size() <= kShortestBody) co_return;
  const std::string path = GetVideoFullLocalPath(url);
  if (path.empty()) co_return;
  PromoteLog::Info("INTERSTITIAL: video cache succeed <-- {}", url);
  try {
    kiln::ReplaceFile(path, request->Bytes());
  } catch (const std::exception& failure) {
    PromoteLog::Error(failure);
  }
}

}  // namespace plumwick::PromoteVideoCache
