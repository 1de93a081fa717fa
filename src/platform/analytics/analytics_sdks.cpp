/*
 * Supplies the default back ends of both analytics interfaces, which write each call to the log
 * instead of sending anything. One service object owns the current back end of each kind; Get
 * hands out a reference to it and Set replaces it. The Shown helpers turn event parameters into
 * text for the log lines.
 */
#include "platform/analytics/analytics_sdks.h"

#include "kiln/system/log.h"
#include "kiln/system/service.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

/// A parameter as the log shows it.
std::string Shown(const kiln::Value& value) {
  // Tried in turn: text, integer, then floating point. A value that converts to none of them shows
  // as nil.
  if (const auto text = value.To<std::string>()) return *text;
  if (const auto integer = value.To<int64_t>()) return std::to_string(*integer);
  if (const auto number = value.To<double>()) return fmt::format("{}", *number);
  return "nil";
}

// Joins the pairs in the map's own order, as in {a=1, b=x}; an empty map gives {}.
template <class Map>
std::string Shown(const Map& parameters) {
  std::vector<std::string> pairs;
  for (const auto& [key, value] : parameters) {
    // String values are written as they are; other values go through the overload for kiln::Value.
    if constexpr (std::is_same_v<typename Map::mapped_type, std::string>) {
      pairs.push_back(fmt::format("{}={}", key, value));
    } else {
      pairs.push_back(fmt::format("{}={}", key, Shown(value)));
    }
  }
  return "{" + kiln::Join(pairs, ", ") + "}";
}

class LoggedAppsFlyer final : public AppsFlyerSdk {
 public:
  // The key is a secret of the app's: the log says whether there is one, not what it is.
  void setAppsFlyerKey(const std::string& devKey) override {
    kiln::LogInfo("AppsFlyer: setAppsFlyerKey ({} characters)", devKey.size());
  }
  void setAppID(const std::string& appId) override { kiln::LogInfo("AppsFlyer: setAppID {}", appId); }
  void initSDK(const std::string& devKey, const std::string& callbackObjectName) override {
    // Here too the key appears only as its length.
    kiln::LogInfo("AppsFlyer: initSDK ({} characters) {}", devKey.size(), callbackObjectName);
  }
  void sendEvent(const std::string& eventName, const Parameters& parameters) override {
    kiln::LogInfo("AppsFlyer: sendEvent {} {}", eventName, Shown(parameters));
  }
  void stopSDK(bool isStopped) override { kiln::LogInfo("AppsFlyer: stopSDK {}", isStopped); }
};

class LoggedFacebook final : public FacebookSdk {
 public:
  bool IsInitialized() const override { return isInitialized_; }
  void Init(kiln::Callback<void()> onInitComplete) override {
    kiln::LogInfo("Facebook: Init");
    // Set before the callback, which runs inside Init, so that it already finds IsInitialized
    // true.
    isInitialized_ = true;
    onInitComplete();
  }
  void ActivateApp() override { kiln::LogInfo("Facebook: ActivateApp"); }
  void LogAppEvent(const std::string& eventName, const Parameters& parameters) override {
    kiln::LogInfo("Facebook: LogAppEvent {} {}", eventName, Shown(parameters));
  }

 private:
  bool isInitialized_ = false;
};

// Starts with the logging back ends, so Get works before any Set.
struct Sdks {
  std::unique_ptr<AppsFlyerSdk> appsFlyer = std::make_unique<LoggedAppsFlyer>();
  std::unique_ptr<FacebookSdk> facebook = std::make_unique<LoggedFacebook>();
};

}  // namespace

AppsFlyerSdk& AppsFlyerSdk::Get() { return *kiln::Service<Sdks>().appsFlyer; }
// The old back end is destroyed here, so a reference from an earlier Get must not be kept across
// this call. The new one must not be null, as Get dereferences it.
void AppsFlyerSdk::Set(std::unique_ptr<AppsFlyerSdk> sdk) { kiln::Service<Sdks>().appsFlyer = std::move(sdk); }
FacebookSdk& FacebookSdk::Get() { return *kiln::Service<Sdks>().facebook; }
void FacebookSdk::Set(std::unique_ptr<FacebookSdk> sdk) { kiln::Service<Sdks>().facebook = std::move(sdk); }

}  // namespace plumwick
