#pragma once

#include <string>

#include "kiln/math/math.h"

// The ad requests that lean on the core's helpers, beside the bridge's own in bridge/ads.h.
namespace plumwick::ZNUtils {

/// The banner's size in pixels for a size character; zero when the Android side gives no "(width,height)".
kiln::Vector2 GetAdsRealSize(const std::string& adSize);

/// For the play button: at most once in three seconds, and the first time ever it marks the first play as done.
/// It sends nothing.
void ShowChartboostOnPlayButton();

}  // namespace plumwick::ZNUtils
