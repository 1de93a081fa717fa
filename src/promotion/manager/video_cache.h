#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// House-interstitial videos, kept under the persistent folder "more_game/video/" in files named by a hash of their
/// URL and its extension. A file of kSmallestVideo bytes or fewer is no video, and is deleted when it is looked up.
namespace PromoteVideoCache {

inline constexpr char kFolder[] = "more_game/video/";
inline constexpr size_t kSmallestVideo = 9;

/// h = 31 h + c over the URL's UTF-16 units, wrapping at 32 bits.
int32_t UrlHash(std::string_view url);

/// From the persistent folder: kFolder, the hash and the URL's extension. Makes the folder when it is missing.
std::string GetVideoShortLocalPath(const std::string& url);

/// Deletes a file there that is too small to be a video.
std::string GetVideoFullLocalPath(const std::string& url);

/// Whether a video is there, after that lookup.
bool IsCached(const std::string& url);

/// Downloads the video into its file, replacing it whole. A failure is logged and writes nothing.
kiln::Routine CacheVideo(std::string url);

}  // namespace PromoteVideoCache
}  // namespace plumwick
