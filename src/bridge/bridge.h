#pragma once

#include "bridge/actions.h"
#include "kiln/object/event.h"

// The one gateway to the Android side: numbered actions go out, and replies come back as events.
namespace plumwick::ZNUtils {

using OnActionCallbackDelegate = kiln::Callback<void(int callbackTag, const std::string& callbackValue)>;

/// Carries the lock key that was last asked for, whichever video the reply is about, and whether it was rewarded.
using RewardVideoEvent = kiln::Event<const std::string&, int>;

/// What the Android side has reported, and who wants to know.
struct BridgeEvents {
  kiln::Event<> OnInterstitialStart, OnInterstitialStop, OnInterstitialFail;
  kiln::Event<int> OnAdsClick;
  kiln::Event<> OnBannerShow, OnBannerHide;
  kiln::Event<> OnFeedListShow, OnFeedListHide;
  kiln::Event<> OnMoreGameShow, OnMoreGameHide;
  kiln::Event<> OnMoreGameButtonClickedCallback, OnMoreGameDialogClickedCallback;
  kiln::Event<> OnChartboostParentControlCallback;
  kiln::Event<> OnRateClickedCallback;
  RewardVideoEvent OnGetFreeRewardVideoCallback, OnGetFreeRewardVideoStart, OnGetFreeRewardVideoClose;
  kiln::Event<int> OnOfferwallCallback;
  kiln::Event<> OnShowGDPRDialog;
  kiln::Event<bool, const std::string&> OnShareResultCallback;
  kiln::Event<bool> OnRequestCameraPermissionCallback;

  std::string adClickSource;
  std::string interstitialSource;
  std::string rewardedVideoSource;
};

BridgeEvents& Events();

/// What the bridge needs of the floors above it. Scripts see none of this.
struct BridgeHooks {
  /// The Android side's more-games dialog was shown (0) or closed (1), or an entry was selected (2).
  kiln::Event<int> onMoreGameDialog;

  /// Raised by LateUpdate, for the screenshot's watermark.
  kiln::Event<> onLateUpdate;

  /// Whether the promotion has entries to show. False while nobody answers.
  kiln::Callback<bool()> isMoreGameEnabled;
};

BridgeHooks& Hooks();

/// The integer preference that is 1 while the user has muted the app. The bridge turns the global volume down for an
/// ad, and back up afterwards only if this is not set.
inline constexpr char kUserMuteKey[] = "isSound2DMute";

// The three channels. What fails on the Android side is thrown as an Error.
void CallAction_Void(int actiontype, const kiln::NativeText& param = "");
kiln::NativeText CallAction_Retstr(int actiontype, const kiln::NativeText& param = "");

/// `callbackDelegate` replaces the one pending callback, which gets every reply that has no event of its own.
void CallAction_Void_Callback(int actiontype, int callbackTag, const kiln::NativeText& param,
                              OnActionCallbackDelegate callbackDelegate);

/// Dispatches one reply: tag, value and action, joined by ACTION_MESSAGE_SEPARATOR. A malformed one is dropped.
void Native_Callback(const std::string& param);

/// Sends a message by method name to every active object. No receiver is required.
void Broadcast(const std::string& funcName, const kiln::NativeText& param = std::nullopt);

void InvokeMoreGameEvent(bool isShow);

/// Called by the main app's scripts, once a launch: counts the launch and greets the Android side.
void Start();
void SetPemraNativeAndroidVersion(int version);
bool IsUseNewAndroidAdRule();
bool IsFirstRunAfterInstall();

/// To be called once a frame, after the regular updates.
void LateUpdate();

}  // namespace plumwick::ZNUtils
