#pragma once

#include "kiln/graphics/textures/texture.h"

/// Pictures from the Android side's image cache, in the layout of its disk cache: the temporary cache folder's
/// "cache/picasso-cache/", one file for each URL, named by the lower-case MD5 of the URL and ".1".
namespace plumwick::NativeCachedFile {

std::string PICASSO_ROOT();

/// Worked out once for each URL.
std::string GetPicassoKey(const std::string& url);

/// A new texture of the cached picture, or none when it is not cached or cannot be read.
std::shared_ptr<kiln::Texture> GetPicassoTexture(const std::string& url);

}  // namespace plumwick::NativeCachedFile
