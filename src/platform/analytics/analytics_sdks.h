#pragma once

#include <memory>
#include <string>

#include "kiln/object/callback.h"
#include "kiln/reflect/value.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// The calls the app makes of the AppsFlyer SDK, and no more. The SDK itself lives on the Android side; here the
/// calls are written to the log.
class AppsFlyerSdk {
 public:
  /// In the order in which the caller gave them, as the SDK passes them on.
  using Parameters = kiln::OrderedMap<std::string, std::string>;

  virtual ~AppsFlyerSdk() = default;
  virtual void setAppsFlyerKey(const std::string& devKey) = 0;
  virtual void setAppID(const std::string& appId) = 0;
  virtual void initSDK(const std::string& devKey, const std::string& callbackObjectName) = 0;
  virtual void sendEvent(const std::string& eventName, const Parameters& parameters) = 0;
  virtual void stopSDK(bool isStopped) = 0;

  /// The back end of this run: the logging one unless a platform set another.
  static AppsFlyerSdk& Get();
  static void Set(std::unique_ptr<AppsFlyerSdk> sdk);
};

/// The calls the app makes of the Facebook SDK, and no more. Here they are written to the log, and initialising
/// succeeds at once.
class FacebookSdk {
 public:
  using Parameters = kiln::OrderedMap<std::string, kiln::Value>;

  virtual ~FacebookSdk() = default;
  virtual bool IsInitialized() const = 0;
  /// `onInitComplete` is called when the SDK has tried, whether or not it succeeded.
  virtual void Init(kiln::Callback<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  /// Without a value to sum.
  virtual void LogAppEvent(const std::string& eventName, const Parameters& parameters) = 0;

  static FacebookSdk& Get();
  static void Set(std::unique_ptr<FacebookSdk> sdk);
};

}  // namespace plumwick
