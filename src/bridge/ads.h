#pragma once

#include "bridge/bridge.h"

// The Android side's ads. What becomes of a request is told through Events().
namespace plumwick::ZNUtils {

inline constexpr char ADSIZE_BANNER[] = "1";
inline constexpr char ADSIZE_IAB_MRECT[] = "2";
inline constexpr char ADSIZE_IAB_BANNER[] = "3";
inline constexpr char ADSIZE_IAB_LEADERBOARD[] = "4";
inline constexpr char ADSIZE_BANNER_AUTO[] = "5";

// Any other position is in pixels.
inline constexpr int ADPOS_X_LEFT = -1;
inline constexpr int ADPOS_X_CENTER = -2;
inline constexpr int ADPOS_Y_TOP = -1;
inline constexpr int ADPOS_Y_BOTTOM = -2;

inline constexpr int ADWH_AUTO = 0;
inline constexpr int ADWH_FULLSCREEN = -1;

void ShowAds(const std::string& adsId, const std::string& adSize, int x, int y);
void HideAds();
bool IsAdsVisible();
bool IsAdsReallyVisible();

void PrepareAdsFullScreen(const std::string& interstitialId);
void ShowAdsFullScreen();
bool IsInterstitialReady();
void SetUseReplacementInterstitial(bool enabled);

// A lock key is the caller's name for what a video unlocks. What is unlocked is forgotten when the app ends.
bool IsGetFreeRewardVideoReady(bool unused, const std::string& getFreeLockKey);
void PlayGetFreeRewardVideo(const std::string& getFreeLockKey, bool removeThisGetFreeUnlocked = true);
std::string GetLastRewardVideoLockKey();
bool IsGetFreeUnlocked(const std::string& getFreeLockKey);
void SetGetFreeUnlocked(const std::string& getFreeLockKey, bool value);
void ClearGetFreeUnlocked();

void ShowFeedList(double x, double y, double width, double height);
void HideFeedList();

bool IsOfferwallReady();
void ShowOfferwall();
void CheckOfferwallRewardOnStartup();
int GetOnOfferwallCallbackInvokeListCount();

void ShowChartboost(int location);

/// The answer to OnChartboostParentControlCallback.
void ChartboostParentControlPass(bool didPass);

}  // namespace plumwick::ZNUtils

/// The two requests that go to the library's ad class.
namespace plumwick::ZNAdUtils {

inline constexpr int ACTION_VOID_SHOW_CHARTBOOST = 2000;
inline constexpr int ACTION_VOID_SET_AD_SWITCH = 2100;

void ShowChartboost(int location);
void SetAdSwitch(const std::string& switchTag);

}  // namespace plumwick::ZNAdUtils
