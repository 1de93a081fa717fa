/*
 * Builds the host's web addresses and store links from the settings, judges the age of cached
 * files, and registers some of these values for scripts. The address functions read the settings
 * anew at each call and store nothing, so a kept string does not follow a later change. Addresses
 * with a path go through Endpoint, while BASE_URL and the developer pages hand a setting back as
 * it stands.
 */
#include "core/g.h"

#include <filesystem>

#include "bridge/device_facts.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/calendar.h"
#include "kiln/system/text.h"

namespace plumwick::G {
namespace {

namespace fs = std::filesystem;

constexpr int kSecondsAnHour = 3600;

/// Nothing is sent to a server that the settings do not name.
std::string Endpoint(const std::string& server, std::string_view path) {
  // The path brings its own leading slash and nothing is put between the parts: server "host" and
  // path "/v2" give "host/v2". An empty server gives an empty string, not a bare path.
  return server.empty() ? std::string() : server + std::string(path);
}

}  // namespace

std::string BASE_PROMOTE_URL() { return Endpoint(Settings().PromotionServer, "/promote_app"); }
std::string AD_URL_INTERSITIAL() { return Endpoint(Settings().PromotionServer, "/promote_app/cross/ad_info/v1"); }
std::string AD_ICON_ENTRY_URL() { return Endpoint(Settings().PromotionServer, "/promote_app/more/icon_info/v1"); }
std::string BASE_URL() { return Settings().MoreGamesServer; }

std::string AD_URL_MANAGE_INFO() {
  return Endpoint(Settings().MoreGamesServer, "/moregame_manage/app/an/ad_manage_info/v0827");
}

std::string REPORT_BASE_URL() { return Endpoint(Settings().PromotionTrackingServer, "/v2"); }
std::string REPORT_URL_AD() { return Endpoint(Settings().PromotionTrackingServer, "/v2/promo"); }
std::string DEFAULT_URL_IOS() { return Settings().DeveloperPageIos; }
std::string DEFAULT_URL_IOS_EDU() { return Settings().DeveloperPageIosEducational; }

std::string DEFAULT_URL_ANDROID() {
  // The channel is lowered first, so "Google" matches too.
  if (kiln::ToLower(ZNUtils::GetChannelName()) == "google") return Settings().DeveloperPageAndroid;
  return fmt::format("market://details?id={}", ZNUtils::GetAppBundleID());
}

bool IsCacheValid(const std::string& path) {
  std::error_code failure;
  const fs::file_time_type written = fs::last_write_time(path, failure);
  // A file that is missing or cannot be read counts as stale; with the error code, last_write_time
  // reports this without throwing.
  if (failure) return false;
  // The file's time is the system's; the age is measured on the calendar, which a test may have set.
  const auto sinceWriting = fs::file_time_type::clock::now() - written;
  // File times have a clock of their own, whose epoch may differ from the system clock's. So only
  // the time elapsed since writing is carried over, and subtracted from the system's present.
  const double systemNow = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const double writtenAt = systemNow - std::chrono::duration<double>(sinceWriting).count();
  // The limit is 24 * 3600 = 86400 seconds, and an age of exactly that still passes.
  return kiln::Calendar::UtcSeconds() - writtenAt <= CACHE_DATA_HOURS * kSecondsAnHour;
}

std::string GetDateString() {
  const kiln::DateTime today = kiln::Calendar::LocalNow();
  return fmt::format("{}-{}-{}", today.year, today.month, today.day);
}

namespace {

void Describe(kiln::Namespace& c) {
  c.Constant("SPEED_LIMITATION", SPEED_LIMITATION)
      .Constant("CACHE_DATA_HOURS", CACHE_DATA_HOURS)
      .Constant("FrameworkLuaScriptsPath", FrameworkLuaScriptsPath)
      .StaticProperty("QuarterSeconds", [] { return QuarterSeconds; })
      .StaticProperty("HalfSeconds", [] { return HalfSeconds; })
      .StaticProperty("OneSecond", [] { return OneSecond; })
      .StaticProperty("TwoSeconds", [] { return TwoSeconds; })
      .StaticProperty("ThreeSeconds", [] { return ThreeSeconds; })
      .StaticProperty("FiveSeconds", [] { return FiveSeconds; })
      .StaticProperty("TenSeconds", [] { return TenSeconds; })
      .StaticProperty("DEFAULT_URL_ANDROID", &DEFAULT_URL_ANDROID)
      .StaticProperty("DEFAULT_URL_IOS", &DEFAULT_URL_IOS)
      .StaticProperty("DEFAULT_URL_IOS_EDU", &DEFAULT_URL_IOS_EDU)
      .Static("IsCacheValid", &IsCacheValid)
      .Names({"path"})
      .Static("GetDateString", &GetDateString);
}

KILN_NAMESPACE(G, Describe);

}  // namespace
}  // namespace plumwick::G
