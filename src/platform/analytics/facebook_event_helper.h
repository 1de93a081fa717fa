#pragma once

#include "kiln/kiln.h"
#include "platform/analytics/analytics_sdks.h"

namespace plumwick {

/// Placed in a scene: starts the Facebook SDK once a run, and sends its standard app events. A second one in a later
/// scene does nothing. Not for scripts.
class FacebookEventHelper : public kiln::Component {
 public:
  using Parameters = FacebookSdk::Parameters;

  static void TrackAppActivateEvent();
  static void TrackEvent(const std::string& eventName);
  /// Dropped, with a log line, before the SDK is initialised.
  static void TrackEvent(const std::string& eventName, const Parameters& parameters);
  static void TrackLevelAchievedEvent(int level);
  static void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);

  static bool& facebookInitCalled();

  static void Describe(kiln::Class<FacebookEventHelper>& c);

 private:
  void OnCreate() override;
  static void OnInitComplete();
};

/// Placed in the first scene: starts AppsFlyer, except on the channel "TOUTIAO", and lives on across scenes.
class InitSDK : public kiln::Component {
 public:
  static void Describe(kiln::Class<InitSDK>& c);

 private:
  void OnCreate() override;
};

}  // namespace plumwick
