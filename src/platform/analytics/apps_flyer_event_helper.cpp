/*
 * Turns the app's tracking calls into calls on the current AppsFlyer back end, fetched anew for
 * each call.
 */
#include "platform/analytics/apps_flyer_event_helper.h"

#include "platform/analytics/analytics_sdks.h"
#include "platform/analytics/analytics_settings.h"

namespace plumwick {

namespace {
constexpr char kCallbackObject[] = "AppsFlyerTrackerCallbacks";
}  // namespace

// The first argument is ignored: the key comes from the settings. Key and app ID are handed over
// before the SDK is initialised.
void AppsFlyerEventHelper::Init(const std::string&, const std::string& androidPackageName) {
  const std::string key = AnalyticsSettings::Get().AF_DEV_KEY;
  AppsFlyerSdk& sdk = AppsFlyerSdk::Get();
  sdk.setAppsFlyerKey(key);
  sdk.setAppID(androidPackageName);
  sdk.initSDK(key, kCallbackObject);
}

void AppsFlyerEventHelper::TrackEvent(const std::string& eventName) { TrackEvent(eventName, {}); }

void AppsFlyerEventHelper::TrackEvent(const std::string& eventName,
                                      const std::map<std::string, std::string>& parameters) {
  // The std::map has sorted the parameters by key, so they are passed on in that order, not in the
  // caller's.
  AppsFlyerSdk::Get().sendEvent(eventName, parameters);
}

void AppsFlyerEventHelper::TrackLevelAchievedEvent(int level) {
  // Level 7 is sent as the text af_level=7, since the values are strings.
  TrackEvent("af_level_achieved", {{"af_level", std::to_string(level)}});
}

void AppsFlyerEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName) {
  TrackEvent("af_tutorial_completion",
             {{"af_success", "1"}, {"af_content_id", tutorialId}, {"af_content_type", tutorialName}});
}

void AppsFlyerEventHelper::StopTracking() { AppsFlyerSdk::Get().stopSDK(true); }

}  // namespace plumwick
