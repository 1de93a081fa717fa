#pragma once

#include "promotion/wire/display_records.h"

// What every house-interstitial panel tells the bridge and the report queue.
namespace plumwick::InterstitialReplies {

inline constexpr int kShown = 119;
inline constexpr int kClosed = 120;
inline constexpr int kFailed = 121;

/// Feeds the bridge the reply that the Android side would send for its own interstitial, so that the sound and the
/// interstitial events follow.
void Feed(int code);

/// Queues a report about the interstitial. The picture panel's show leaves the video's fields out.
void Report(const DisplayInterstitialModel& model, const std::string& actionType, bool withVideo = true);

}  // namespace plumwick::InterstitialReplies
