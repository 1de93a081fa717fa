/*
 * Starts the Facebook and AppsFlyer SDKs from two scene components and sends game milestones as
 * Facebook app events. The note that Init was called lives in a service, not in a component, so
 * that a component created later still sees it. The events all pass through the two-argument
 * TrackEvent, which checks the SDK first; an event that comes too early is not queued.
 */
#include "platform/analytics/facebook_event_helper.h"

#include "bridge/device_facts.h"
#include "platform/analytics/analytics_sdks.h"
#include "platform/analytics/analytics_settings.h"
#include "platform/analytics/apps_flyer_event_helper.h"

namespace plumwick {
namespace {

constexpr char kUntrackedChannel[] = "TOUTIAO";

struct FacebookState {
  bool facebookInitCalled = false;
};

}  // namespace

bool& FacebookEventHelper::facebookInitCalled() { return kiln::Service<FacebookState>().facebookInitCalled; }

void FacebookEventHelper::OnCreate() {
  if (facebookInitCalled()) return;
  FacebookSdk& sdk = FacebookSdk::Get();
  if (sdk.IsInitialized()) {
    // Init is not called on this branch, so its callback cannot report the activation.
    sdk.ActivateApp();
  } else {
    // Set before Init, not in its callback, so that a component created while the SDK is still
    // starting does not start it again. It stays set when the start fails.
    facebookInitCalled() = true;
    sdk.Init(&OnInitComplete);
  }
  Object().KeepAcrossScenes();
}

void FacebookEventHelper::OnInitComplete() {
  if (!FacebookSdk::Get().IsInitialized()) return kiln::LogInfo("Failed to Initialize the Facebook SDK");
  kiln::LogInfo("Success to Initialize the Facebook SDK");
  FacebookSdk::Get().ActivateApp();
}

void FacebookEventHelper::TrackAppActivateEvent() {
  if (FacebookSdk::Get().IsInitialized()) FacebookSdk::Get().ActivateApp();
}

void FacebookEventHelper::TrackEvent(const std::string& eventName) { TrackEvent(eventName, {}); }

void FacebookEventHelper::TrackEvent(const std::string& eventName, const Parameters& parameters) {
  if (!FacebookSdk::Get().IsInitialized()) return kiln::LogInfo("Facebook SDK Has Not Initialize!");
  FacebookSdk::Get().LogAppEvent(eventName, parameters);
}

void FacebookEventHelper::TrackLevelAchievedEvent(int level) {
  TrackEvent("fb_mobile_level_achieved", {{"fb_level", std::to_string(level)}});
}

void FacebookEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName) {
  TrackEvent("fb_mobile_tutorial_completion",
             {{"fb_success", 1}, {"fb_content_id", tutorialId}, {"fb_content_type", tutorialName}});
}

void FacebookEventHelper::Describe(kiln::Class<FacebookEventHelper>&) {}

void InitSDK::OnCreate() {
  if (ZNUtils::GetChannelName() != kUntrackedChannel) {
    // A package name in the settings wins over the app's own bundle id.
    const std::string configured = AnalyticsSettings::Get().AndroidPackageName;
    AppsFlyerEventHelper::Init("", configured.empty() ? ZNUtils::GetAppBundleID() : configured);
  }
  Object().KeepAcrossScenes();
}

void InitSDK::Describe(kiln::Class<InitSDK>&) {}

KILN_CLASS(FacebookEventHelper);
KILN_CLASS(InitSDK);

}  // namespace plumwick
