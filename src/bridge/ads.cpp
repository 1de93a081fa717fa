/*
 * Turns ad requests into numbered actions with a text parameter, and reads ad states back from
 * text replies. Reward videos also keep state on this side: the key last played and a map of
 * unlocked keys, both of which the bridge's reply handlers use when a video reports back. The
 * ZNAdUtils functions go through the separate kAds entry instead of the CallAction channels. Both
 * namespaces register their functions for scripts.
 */
#include "bridge/ads.h"

#include "kiln/reflect/class.h"

namespace plumwick::ZNUtils {
namespace {

// The readiness queries answer with this, whereas the visibility queries answer with
// ACTION_RESULT_YES. The two are different texts, so a query compared with the wrong one would
// read as false every time.
constexpr char kReady[] = "1";

struct RewardVideos {
  // A key that is missing counts as locked, just like one stored as false.
  std::map<std::string, bool> s_getFreeUnlockedMap;
  // Empty until the first video is asked for. Replies about a video do not carry the key, so the
  // handlers take it from here.
  std::string s_lastWatchGetFreeLockKey;
};

RewardVideos& Videos() { return kiln::Service<RewardVideos>(); }

}  // namespace

void ShowAds(const std::string& adsId, const std::string& adSize, int x, int y) {
  // The fields are positional: size, x, y, width, height, id and two zeros. ShowAds("abc",
  // ADSIZE_BANNER, ADPOS_X_CENTER, ADPOS_Y_BOTTOM) sends "1,-2,-2,0,0,abc,0,0". Nothing is
  // escaped, so a comma inside the id or size would shift the fields after it.
  CallAction_Void(_ACTION_VOID_SHOW_ADS,
                  fmt::format("{},{},{},{},{},{},0,0", adSize, x, y, ADWH_AUTO, ADWH_AUTO, adsId));
}

void HideAds() { CallAction_Void(_ACTION_VOID_HIDE_ADS); }
// A reply with no text compares unequal and so reads as not visible.
bool IsAdsVisible() { return CallAction_Retstr(_ACTION_RETSTR_ADS_VISIBLE) == ACTION_RESULT_YES; }
bool IsAdsReallyVisible() { return CallAction_Retstr(_ACTION_RETSTR_ADS_REALLY_VISIBLE) == ACTION_RESULT_YES; }

void PrepareAdsFullScreen(const std::string& interstitialId) {
  CallAction_Void(_ACTION_VOID_PREPARE_ADS_FULLSCREEN, interstitialId);
}

void ShowAdsFullScreen() { CallAction_Void(_ACTION_VOID_SHOW_ADS_FULLSCREEN); }
bool IsInterstitialReady() { return CallAction_Retstr(ACTION_RETSTR_INTERSTITIAL_READY) == kReady; }

void SetUseReplacementInterstitial(bool enabled) {
  CallAction_Void(_ACTION_VOID_USE_REPLACEMENT_INTERSTITIAL, Flag(enabled));
}

// The first argument has no effect; the answer depends on the key alone.
bool IsGetFreeRewardVideoReady(bool, const std::string& getFreeLockKey) {
  return CallAction_Retstr(ACTION_RETSTR_ADCOLONY_IS_READY, getFreeLockKey) == kReady;
}

void PlayGetFreeRewardVideo(const std::string& getFreeLockKey, bool removeThisGetFreeUnlocked) {
  // Stored before the action goes out, so that a reply which arrives during the call is already
  // matched to this key. A second request replaces the key, and later replies then count for the
  // new one.
  Videos().s_lastWatchGetFreeLockKey = getFreeLockKey;
  // Locks the key again first, so that a later IsGetFreeUnlocked tells of this video and not of an
  // earlier reward. With false, an earlier unlock stays in force even if this video earns nothing.
  if (removeThisGetFreeUnlocked) SetGetFreeUnlocked(getFreeLockKey, false);
  CallAction_Void(ACTION_VOID_ADCOLONY_PLAY_VIDEO, getFreeLockKey);
}

std::string GetLastRewardVideoLockKey() { return Videos().s_lastWatchGetFreeLockKey; }

bool IsGetFreeUnlocked(const std::string& getFreeLockKey) {
  // Looked up with find, since operator[] would add an entry for each key that is merely asked
  // about.
  const auto entry = Videos().s_getFreeUnlockedMap.find(getFreeLockKey);
  return entry != Videos().s_getFreeUnlockedMap.end() && entry->second;
}

// Called by the bridge when a reward arrives, and open to scripts as well. An existing entry is
// overwritten.
void SetGetFreeUnlocked(const std::string& getFreeLockKey, bool value) {
  Videos().s_getFreeUnlockedMap[getFreeLockKey] = value;
}

// Leaves the last played key alone, so a reward that arrives afterwards still unlocks it.
void ClearGetFreeUnlocked() { Videos().s_getFreeUnlockedMap.clear(); }

void ShowFeedList(double x, double y, double width, double height) {
  // TwoDecimals throws on a number that is not finite, and it runs before the call, so in that
  // case nothing is sent. (0, 10.5, 320, 50) goes out as "0.00|||10.50|||320.00|||50.00".
  CallAction_Void(_ACTION_VOID_SHOW_FEEDLIST, fmt::format("{}|||{}|||{}|||{}", TwoDecimals(x), TwoDecimals(y),
                                                          TwoDecimals(width), TwoDecimals(height)));
}

void HideFeedList() { CallAction_Void(_ACTION_VOID_HIDE_FEEDLIST); }
bool IsOfferwallReady() { return CallAction_Retstr(_ACTION_RETSTR_IS_OFFERWALL_READY) == kReady; }
void ShowOfferwall() { CallAction_Void(_ACTION_VOID_SHOW_OFFERWALL); }
void CheckOfferwallRewardOnStartup() { CallAction_Void(_ACTION_VOID_CHECK_OFFERWALL_REWARD); }
int GetOnOfferwallCallbackInvokeListCount() { return Events().OnOfferwallCallback.SubscriberCount(); }
void ShowChartboost(int location) { CallAction_Void(ACTION_VOID_CHARTBOOST, std::to_string(location)); }
void ChartboostParentControlPass(bool didPass) { CallAction_Void(_ACTION_VOID_CB_PARENTCONTROL_RESULT, Flag(didPass)); }

namespace {

void Describe(kiln::Namespace& c) {
  // The names are what scripts look up, so renaming one breaks its callers. Script defaults are
  // given here separately from the C++ ones: IsGetFreeRewardVideoReady has defaults for scripts
  // but none in its C++ declaration.
  c.Constant("ADSIZE_BANNER", ADSIZE_BANNER)
      .Constant("ADSIZE_IAB_MRECT", ADSIZE_IAB_MRECT)
      .Constant("ADSIZE_IAB_BANNER", ADSIZE_IAB_BANNER)
      .Constant("ADSIZE_IAB_LEADERBOARD", ADSIZE_IAB_LEADERBOARD)
      .Constant("ADSIZE_BANNER_AUTO", ADSIZE_BANNER_AUTO)
      .Constant("ADPOS_X_LEFT", ADPOS_X_LEFT)
      .Constant("ADPOS_X_CENTER", ADPOS_X_CENTER)
      .Constant("ADPOS_Y_TOP", ADPOS_Y_TOP)
      .Constant("ADPOS_Y_BOTTOM", ADPOS_Y_BOTTOM)
      .Constant("ADWH_AUTO", ADWH_AUTO)
      .Constant("ADWH_FULLSCREEN", ADWH_FULLSCREEN)
      .Static("ShowAds", &ShowAds)
      .Names({"adsId", "adSize", "x", "y"})
      .Static("HideAds", &HideAds)
      .Static("IsAdsVisible", &IsAdsVisible)
      .Static("IsAdsReallyVisible", &IsAdsReallyVisible)
      .Static("PrepareAdsFullScreen", &PrepareAdsFullScreen)
      .Names({"interstitialId"})
      .Static("ShowAdsFullScreen", &ShowAdsFullScreen)
      .Static("IsInterstitialReady", &IsInterstitialReady)
      .Static("SetUseReplacementInterstitial", &SetUseReplacementInterstitial)
      .Names({"enabled"})
      .Static("IsGetFreeRewardVideoReady", &IsGetFreeRewardVideoReady)
      .Names({"unused", "getFreeLockKey"})
      .Defaults(false, "")
      .Static("PlayGetFreeRewardVideo", &PlayGetFreeRewardVideo)
      .Names({"getFreeLockKey", "removeThisGetFreeUnlocked"})
      .Defaults(true)
      .Static("GetLastRewardVideoLockKey", &GetLastRewardVideoLockKey)
      .Static("IsGetFreeUnlocked", &IsGetFreeUnlocked)
      .Names({"getFreeLockKey"})
      .Static("SetGetFreeUnlocked", &SetGetFreeUnlocked)
      .Names({"getFreeLockKey", "value"})
      .Static("ClearGetFreeUnlocked", &ClearGetFreeUnlocked)
      .Static("ShowFeedList", &ShowFeedList)
      .Names({"x", "y", "width", "height"})
      .Static("HideFeedList", &HideFeedList)
      .Static("IsOfferwallReady", &IsOfferwallReady)
      .Static("ShowOfferwall", &ShowOfferwall)
      .Static("CheckOfferwallRewardOnStartup", &CheckOfferwallRewardOnStartup)
      .Static("GetOnOfferwallCallbackInvokeListCount", &GetOnOfferwallCallbackInvokeListCount)
      .Static("ShowChartboost", &ShowChartboost)
      .Names({"location"})
      .Static("ChartboostParentControlPass", &ChartboostParentControlPass)
      .Names({"didPass"});
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils

namespace plumwick::ZNAdUtils {

// Differs from ZNUtils::ShowChartboost in both the entry point and the action number, though both
// send the location as decimal text.
void ShowChartboost(int location) {
  AndroidEntry::Call(AndroidEntry::kAds, {ACTION_VOID_SHOW_CHARTBOOST, std::to_string(location)});
}

void SetAdSwitch(const std::string& switchTag) {
  AndroidEntry::Call(AndroidEntry::kAds, {ACTION_VOID_SET_AD_SWITCH, switchTag});
}

namespace {

/// Only scripts read it.
struct AdFlags {
  bool IOSInGameEnabled = false;
};

void Describe(kiln::Namespace& c) {
  c.StaticField("IOSInGameEnabled", &AdFlags::IOSInGameEnabled)
      .Static("ShowChartboost", &ShowChartboost)
      .Names({"location"})
      .Static("SetAdSwitch", &SetAdSwitch)
      .Names({"switchTag"});
}

KILN_NAMESPACE(ZNAdUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNAdUtils
