#pragma once

#include "promotion/ui/web_image.h"

namespace plumwick {

/// Shows the picture at `url` through the promotion image cache: looked up there first, and saved there when the
/// image downloads it itself.
void ShowCachedPicture(WebImage& image, const std::string& url);

}  // namespace plumwick
