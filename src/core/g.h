#pragma once

#include <cstdint>
#include <string>

#include "kiln/routine/routine.h"

/// Values that several parts of the host share.
namespace plumwick::G {

// Waits of game time. They hold no state, so any number of routines may await one at once.
inline const kiln::Wait QuarterSeconds = kiln::Seconds(0.25f);
inline const kiln::Wait HalfSeconds = kiln::Seconds(0.5f);
inline const kiln::Wait OneSecond = kiln::Seconds(1);
inline const kiln::Wait TwoSeconds = kiln::Seconds(2);
inline const kiln::Wait ThreeSeconds = kiln::Seconds(3);
inline const kiln::Wait FiveSeconds = kiln::Seconds(5);
inline const kiln::Wait TenSeconds = kiln::Seconds(10);

/// Of throttled downloads, in KB/s.
inline constexpr int64_t SPEED_LIMITATION = 400;
inline constexpr int CACHE_DATA_HOURS = 24;
inline constexpr char FrameworkLuaScriptsPath[] = "PMLibraryKilnOrbivane/Vesk/LuaScripts/";

// The words of promotion reports.
inline constexpr char AD_ACTION_GET[] = "get";
inline constexpr char AD_ACTION_BUFFER[] = "buffer";
inline constexpr char AD_ACTION_SHOW[] = "show";
inline constexpr char AD_ACTION_CLICK[] = "click";
inline constexpr char AD_ACTION_INSTALL[] = "install";
inline constexpr char GAME_ACTION_LAUNCH[] = "launch";
inline constexpr char GAME_ACTION_INSTALL[] = "install";
inline constexpr char GAME_ACTION_ACTIVE[] = "active";
inline constexpr char GAME_ACTION_SESSION_IN[] = "sessionIn";
inline constexpr char GAME_ACTION_SESSION_OUT[] = "sessionOut";
inline constexpr char AD_SOURCE_INNER[] = "inner";
inline constexpr char AD_SOURCE_OUTER[] = "outer";
inline constexpr char AD_SOURCE_MOREGAME[] = "moregame";
inline constexpr char AD_SHOW_TYPE_SPLASH[] = "splash";
inline constexpr char AD_SHOW_TYPE_BANNER[] = "banner";
inline constexpr char AD_SHOW_TYPE_INTER[] = "inter";
inline constexpr char AD_SHOW_TYPE_VIDEO[] = "video";
inline constexpr char AD_SHOW_TYPE_FLOAT[] = "float";
inline constexpr char AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY[] = "moregame_butt_main_entry";
inline constexpr char AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN[] = "moregame_butt_game_own";
inline constexpr char AD_SHOW_TYPE_MOREGAME_PROMOTION[] = "moregame_promotion";

// Endpoints and store links. Each is empty while the settings name no server or page for it.
std::string BASE_PROMOTE_URL();
std::string AD_URL_INTERSITIAL();
std::string AD_ICON_ENTRY_URL();
std::string BASE_URL();
std::string AD_URL_MANAGE_INFO();
std::string REPORT_BASE_URL();
std::string REPORT_URL_AD();
std::string DEFAULT_URL_IOS();
std::string DEFAULT_URL_IOS_EDU();

/// The maker's developer page on the channel "google", and this app's own store page on any other.
std::string DEFAULT_URL_ANDROID();

/// Whether there is a file at `path` that was written at most CACHE_DATA_HOURS ago.
bool IsCacheValid(const std::string& path);

/// Today's local date without padding: "2024-3-7".
std::string GetDateString();

}  // namespace plumwick::G
