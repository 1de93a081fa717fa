#pragma once

#include <map>
#include <string>

// The AppsFlyer events the app sends. Not for scripts.
namespace plumwick::AppsFlyerEventHelper {

/// The key comes from the settings; `iosAppId` is not used.
void Init(const std::string& iosAppId, const std::string& androidPackageName);
void TrackEvent(const std::string& eventName);
void TrackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
void TrackLevelAchievedEvent(int level);
void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
void StopTracking();

}  // namespace plumwick::AppsFlyerEventHelper
