/*
 * Sends numbered actions to the Android side and turns its replies into events. Native_Callback
 * splits a reply, looks its action up in kHandlers and runs the handler there; an action without a
 * handler goes to the pending callback instead. Handlers update shared state, such as the source
 * texts, unlocked keys and sound volume, before they raise an event, so subscribers see the new
 * values. That state lives in kiln services, which the functions here, the ads code and the script
 * bindings reach. Start also records the launch and negotiates the protocol version.
 */
#include "bridge/bridge.h"

#include "bridge/ads.h"
#include "kiln/audio/sound.h"
#include "kiln/kiln.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"

namespace plumwick::ZNUtils {
namespace {

namespace Preferences = kiln::Preferences;

// Two keys are needed to tell the first launch from later ones: this one is cleared by the first
// Start, and kFirstRunKey by the next. They are stored on the device, so changing either name
// would make existing installs look new.
constexpr char kFirstStartKey[] = "isFirstRunAfterInstall2";
constexpr char kFirstRunKey[] = "isFirstRunAfterInstall";
// Set to 1 once the Android side has accepted kProtocolVersion; this code does not set it back.
constexpr char kNewProtocolKey[] = "IsNewPemraAndroidNativeVersion";
constexpr int kProtocolVersion = 2;

/// What SharedInstance gives a script. It holds nothing.
struct BridgeInstance {
  static void Describe(kiln::Class<BridgeInstance>&) {}
};

struct Bridge {
  // A single slot: a new request with a callback replaces the one before, even if that is still
  // waiting for its reply.
  OnActionCallbackDelegate last_callback_delegate;
  std::shared_ptr<BridgeInstance> sharedInstance = std::make_shared<BridgeInstance>();
};

// The part of a reply that handlers get. The action is left out, because it has already served to
// choose the handler.
struct Reply {
  int tag;
  std::string value;
};

void Silence() { kiln::Sound::SetVolume(0); }

// Goes to full volume, not to the level before Silence. Calls are not counted, so one restore ends
// any number of silences.
void RestoreSound() {
  if (Preferences::GetInt(kUserMuteKey) != 1) kiln::Sound::SetVolume(1);
}

// Splits at the first comma only: "OnPaid,3,4" sends OnPaid with "3,4". A value without a comma
// does nothing, while "OnPaid," sends an empty text as the argument.
void BroadcastNotification(const Reply& reply) {
  const size_t comma = reply.value.find(',');
  if (comma != std::string::npos) Broadcast(reply.value.substr(0, comma), reply.value.substr(comma + 1));
}

// Shared by the reward, start and stop replies. The source is stored first so that subscribers can
// read it, and the tag is passed on as the event's number.
void TellOfRewardVideo(const RewardVideoEvent& event, const Reply& reply) {
  Events().rewardedVideoSource = reply.value;
  event.Raise(GetLastRewardVideoLockKey(), reply.tag);
}

void OnVideoReward(const Reply& reply) {
  // Unlocks before the event is raised, so a subscriber that calls IsGetFreeUnlocked for this key
  // already gets true.
  SetGetFreeUnlocked(GetLastRewardVideoLockKey(), true);
  TellOfRewardVideo(Events().OnGetFreeRewardVideoCallback, reply);
}

void OnVideoStart(const Reply& reply) {
  // The sound goes off before subscribers run; the matching stop reply turns it back on.
  Silence();
  TellOfRewardVideo(Events().OnGetFreeRewardVideoStart, reply);
}

void OnVideoStop(const Reply& reply) {
  RestoreSound();
  TellOfRewardVideo(Events().OnGetFreeRewardVideoClose, reply);
}

void OnInterstitialStart(const Reply& reply) {
  Silence();
  Events().interstitialSource = reply.value;
  Events().OnInterstitialStart.Raise();
}

void OnInterstitialStop(const Reply& reply) {
  // Restored before the event, so a subscriber that sets its own volume has the last word.
  RestoreSound();
  Events().interstitialSource = reply.value;
  Events().OnInterstitialStop.Raise();
}

// The value is a number, optionally followed by "|" and a source: "3|abc" stores "abc" and raises
// the event with 3. Without a second part, the source keeps its earlier value.
void OnAdClick(const Reply& reply) {
  const std::vector<std::string> parts = kiln::Split(reply.value, "|");
  if (parts.size() > 1) Events().adClickSource = parts[1];
  // The source has been stored by now, so it stays current even when nobody listens. The number is
  // parsed only for subscribers, so a bad one is logged only if there are some.
  if (!Events().OnAdsClick.HasSubscribers()) return;
  if (const std::optional<int> kind = ReadInteger(parts[0])) return Events().OnAdsClick.Raise(*kind);
  kiln::LogError("the ad click \"{}\" is dropped: it does not begin with a number", reply.value);
}

// The event is a template argument, so each instantiation is an ordinary function that fits
// Handler::handle. The reply's tag and value are ignored.
template <kiln::Event<> BridgeEvents::*kEvent>
void Raise(const Reply&) {
  (Events().*kEvent).Raise();
}

struct Handler {
  int action;
  // A plain function pointer, so lambdas in the table must not capture anything.
  void (*handle)(const Reply&);
};

// The search takes the first match, so a second row for the same action would never run. A row
// with an empty body still matters: without it, that reply would reach the pending callback. To
// give an action its own event, add a row here; callers that awaited it through
// CallAction_Void_Callback then stop receiving it.
constexpr Handler kHandlers[] = {
    {ACTION_VOID_CONFIRM_QUIT, [](const Reply&) { kiln::Application::Quit(); }},
    {_ACTION_BACK_WITH_NOTIFICATION, BroadcastNotification},
    {_ACTION_VOID_CALLBACK_ADCOLONY_REWARD, OnVideoReward},
    {_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START, OnVideoStart},
    {_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP, OnVideoStop},
    {_ACTION_VOID_CALLBACK_MOREGAME_SHOW, [](const Reply&) { Hooks().onMoreGameDialog.Raise(0); }},
    {_ACTION_VOID_CALLBACK_MOREGAME_CLOSE, [](const Reply&) { Hooks().onMoreGameDialog.Raise(1); }},
    {_ACTION_VOID_CALLBACK_MOREGAME_SELECTED, [](const Reply&) { Hooks().onMoreGameDialog.Raise(2); }},
    {_ACTION_VOID_CALLBACK_MOREGAME_BUTTON_CLICKED, Raise<&BridgeEvents::OnMoreGameButtonClickedCallback>},
    {_ACTION_VOID_CALLBACK_CB_SHOWPARENTCONTROL, Raise<&BridgeEvents::OnChartboostParentControlCallback>},
    {_ACTION_VOID_CALLBACK_MOREGAME_DIALOG_CLICKED, Raise<&BridgeEvents::OnMoreGameDialogClickedCallback>},
    {_ACTION_VOID_CALLBACK_RATE_CLICKED, Raise<&BridgeEvents::OnRateClickedCallback>},
    {_ACTION_VOID_CALLBACK_OFFERWALL, [](const Reply& reply) { Events().OnOfferwallCallback.Raise(reply.tag); }},
    {_ACTION_VOID_CALLBACK_PAUSE_SOUND, [](const Reply&) { Silence(); }},
    {_ACTION_VOID_CALLBACK_RESUME_SOUND, [](const Reply&) { RestoreSound(); }},
    {_ACTION_VOID_CALLBACK_INTERSTITIAL_START, OnInterstitialStart},
    {_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP, OnInterstitialStop},
    {_ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL, Raise<&BridgeEvents::OnInterstitialFail>},
    {_ACTION_VOID_CALLBACK_ADS_CLICK, OnAdClick},
    {_ACTION_VOID_CALLBACK_SHOW_GDPR_DIALOG, Raise<&BridgeEvents::OnShowGDPRDialog>},
    {_ACTION_VOID_CALLBACK_FEEDLIST_SHOW, Raise<&BridgeEvents::OnFeedListShow>},
    {_ACTION_VOID_CALLBACK_FEEDLIST_HIDE, Raise<&BridgeEvents::OnFeedListHide>},
    {_ACTION_VOID_CALLBACK_MOREGAME_DATA_READY, [](const Reply&) {}},
    {_ACTION_VOID_CALLBACK_BANNER_START, Raise<&BridgeEvents::OnBannerShow>},
    {_ACTION_VOID_CALLBACK_BANNER_STOP, Raise<&BridgeEvents::OnBannerHide>},
    {ACTION_VOID_CALLBACK_SHARE_RESULT,
     [](const Reply& reply) { Events().OnShareResultCallback.Raise(reply.tag == 1, reply.value); }},
    {_ACTION_VOID_CALLBACK_REQUEST_PERMISSION,
     [](const Reply& reply) { Events().OnRequestCameraPermissionCallback.Raise(reply.value == ACTION_RESULT_YES); }},
};

}  // namespace

BridgeEvents& Events() { return kiln::Service<BridgeEvents>(); }
BridgeHooks& Hooks() { return kiln::Service<BridgeHooks>(); }

void CallAction_Void(int actiontype, const kiln::NativeText& param) {
  AndroidEntry::Call(AndroidEntry::kVoid, {actiontype, param});
  // Logged after the call, so an action that throws leaves no line here. An absent parameter is
  // logged as empty text, though it was sent as absent.
  kiln::LogInfo("android_callaction_void: {}, param:{}", actiontype, param.value_or(""));
}

kiln::NativeText CallAction_Retstr(int actiontype, const kiln::NativeText& param) {
  return AndroidEntry::Call(AndroidEntry::kRetstr, {actiontype, param});
}

void CallAction_Void_Callback(int actiontype, int callbackTag, const kiln::NativeText& param,
                              OnActionCallbackDelegate callbackDelegate) {
  // Stored before the call, so that a reply which arrives during it finds the new callback. If the
  // call throws, the new callback stays in place.
  kiln::Service<Bridge>().last_callback_delegate = std::move(callbackDelegate);
  AndroidEntry::Call(AndroidEntry::kCallback, {actiontype, callbackTag, param});
}

// "7#$#ok#$#12" gives tag 7, value "ok" and action 12. The value must not contain the separator,
// since a fourth field makes the whole reply invalid.
void Native_Callback(const std::string& param) {
  const std::vector<std::string> fields = kiln::Split(param, ACTION_MESSAGE_SEPARATOR);
  // Dropped without a log line, unlike a reply whose numbers cannot be read.
  if (fields.size() != 3) return;
  const std::optional<int> tag = ReadInteger(fields[0]);
  const std::optional<int> action = ReadInteger(fields[2]);
  if (!tag || !action) return kiln::LogError("the reply \"{}\" is dropped: its tag or action is no number", param);

  const auto* handler = std::ranges::find(kHandlers, *action, &Handler::action);
  if (handler != std::end(kHandlers)) {
    handler->handle({*tag, fields[1]});
  } else {
    // The callback is kept after it runs, so it can receive several replies, including ones to
    // other requests. The tag lets it tell them apart.
    kiln::Service<Bridge>().last_callback_delegate(*tag, fields[1]);
  }
}

void Broadcast(const std::string& funcName, const kiln::NativeText& param) {
  // An absent parameter becomes an empty Value, which is distinct from a Value that holds empty
  // text.
  const kiln::Value argument = param ? kiln::Value(*param) : kiln::Value();
  for (const kiln::Ref<kiln::Transform>& transform : kiln::SceneObject::FindAllOfType<kiln::Transform>()) {
    // Tested on each pass, because the messages already sent have run code that may have changed
    // the scene.
    if (transform) transform->Object().SendMessage(funcName, argument, false);
  }
}

// Both branches are events of the same type, so the conditional yields a reference to the chosen
// one and Raise reaches its real subscribers.
void InvokeMoreGameEvent(bool isShow) { (isShow ? Events().OnMoreGameShow : Events().OnMoreGameHide).Raise(); }

void Start() {
  // On the first launch kFirstStartKey is missing, reads as 1 and is set to 0, so kFirstRunKey
  // still reads as 1. On the second launch kFirstStartKey is 0, so kFirstRunKey is cleared. A
  // second call within the first launch would therefore end the first run early.
  Preferences::SetInt(Preferences::GetInt(kFirstStartKey, 1) == 1 ? kFirstStartKey : kFirstRunKey, 0);
  Preferences::Save();
  SetPemraNativeAndroidVersion(kProtocolVersion);
}

void SetPemraNativeAndroidVersion(int version) {
  // Any answer but yes leaves the preference as it was, so a 1 that is already stored remains.
  if (CallAction_Retstr(_ACTION_RETSTR_PEMRA_ANDROID_NATIVE_VERSION, std::to_string(version)) == ACTION_RESULT_YES) {
    Preferences::SetInt(kNewProtocolKey, 1);
  }
}

// Reads the stored result and does not ask the Android side, so the answer can change once Start
// has run.
bool IsUseNewAndroidAdRule() { return Preferences::GetInt(kNewProtocolKey) == 1; }
// Stays true through the whole first launch, even after Start. On the second launch it turns false
// only when Start runs, so ask after that.
bool IsFirstRunAfterInstall() { return Preferences::GetInt(kFirstRunKey, 1) == 1; }
void LateUpdate() { Hooks().onLateUpdate.Raise(); }

namespace {

void Describe(kiln::Namespace& c) {
  // Each read hands out the same shared object, so scripts that compare two results see one
  // instance. The events and source texts below are registered as members of BridgeEvents.
  c.StaticProperty("SharedInstance", [] { return kiln::Service<Bridge>().sharedInstance; })
      .Static("Start", &Start)
      // The main app's scripts pass the package's name and another text, which the start has no use for.
      .Static("Start", [](const std::string&, const std::string&) { Start(); })
      .Names({"packageName", "unused"})
      .Static("CallAction_Void", &CallAction_Void)
      .Names({"actiontype", "param"})
      .Static("CallAction_Retstr", &CallAction_Retstr)
      .Names({"actiontype", "param"})
      .Static("CallAction_Void_Callback", &CallAction_Void_Callback)
      .Names({"actiontype", "callbackTag", "param", "callbackDelegate"})
      .Static("Native_Callback", &Native_Callback)
      .Names({"param"})
      .Static("Broadcast", &Broadcast)
      .Names({"funcName", "param"})
      .Static("InvokeMoreGameEvent", &InvokeMoreGameEvent)
      .Names({"isShow"})
      .Static("SetPemraNativeAndroidVersion", &SetPemraNativeAndroidVersion)
      .Names({"version"})
      .Static("IsUseNewAndroidAdRule", &IsUseNewAndroidAdRule)
      .Static("IsFirstRunAfterInstall", &IsFirstRunAfterInstall)
      .Static("LateUpdate", &LateUpdate)
      .StaticField("adClickSource", &BridgeEvents::adClickSource)
      .StaticField("interstitialSource", &BridgeEvents::interstitialSource)
      .StaticField("rewardedVideoSource", &BridgeEvents::rewardedVideoSource)
      .StaticField("OnInterstitialStart", &BridgeEvents::OnInterstitialStart)
      .StaticField("OnInterstitialStop", &BridgeEvents::OnInterstitialStop)
      .StaticField("OnInterstitialFail", &BridgeEvents::OnInterstitialFail)
      .StaticField("OnAdsClick", &BridgeEvents::OnAdsClick)
      .StaticField("OnBannerShow", &BridgeEvents::OnBannerShow)
      .StaticField("OnBannerHide", &BridgeEvents::OnBannerHide)
      .StaticField("OnFeedListShow", &BridgeEvents::OnFeedListShow)
      .StaticField("OnFeedListHide", &BridgeEvents::OnFeedListHide)
      .StaticField("OnMoreGameShow", &BridgeEvents::OnMoreGameShow)
      .StaticField("OnMoreGameHide", &BridgeEvents::OnMoreGameHide)
      .StaticField("OnMoreGameButtonClickedCallback", &BridgeEvents::OnMoreGameButtonClickedCallback)
      .StaticField("OnMoreGameDialogClickedCallback", &BridgeEvents::OnMoreGameDialogClickedCallback)
      .StaticField("OnChartboostParentControlCallback", &BridgeEvents::OnChartboostParentControlCallback)
      .StaticField("OnRateClickedCallback", &BridgeEvents::OnRateClickedCallback)
      .StaticField("OnGetFreeRewardVideoCallback", &BridgeEvents::OnGetFreeRewardVideoCallback)
      .StaticField("OnGetFreeRewardVideoStart", &BridgeEvents::OnGetFreeRewardVideoStart)
      .StaticField("OnGetFreeRewardVideoClose", &BridgeEvents::OnGetFreeRewardVideoClose)
      .StaticField("OnOfferwallCallback", &BridgeEvents::OnOfferwallCallback)
      .StaticField("OnShowGDPRDialog", &BridgeEvents::OnShowGDPRDialog)
      .StaticField("OnShareResultCallback", &BridgeEvents::OnShareResultCallback)
      .StaticField("OnRequestCameraPermissionCallback", &BridgeEvents::OnRequestCameraPermissionCallback);
}

KILN_CLASS(BridgeInstance);
KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
