#pragma once

#include <string>

#include "platform/analytics/analytics_sdks.h"

// The AppsFlyer events the app sends. Not for scripts.
namespace plumwick::AppsFlyerEventHelper {

/// The key comes from the settings; `iosAppId` is not used.
void Init(const std::string& iosAppId, const std::string& androidPackageName);
void TrackEvent(const std::string& eventName);
void TrackEvent(const std::string& eventName, const AppsFlyerSdk::Parameters& parameters);
void TrackLevelAchievedEvent(int level);
void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
void StopTracking();

}  // namespace plumwick::AppsFlyerEventHelper
