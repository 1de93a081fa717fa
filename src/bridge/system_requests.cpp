/*
 * Sends requests for system services, each as an action number and one text whose fields are
 * mostly joined by bars. Overloads with separate fields join them and call the one that takes the
 * finished text. Requests that expect an answer carry a tag and a callback; the others are sent
 * and forgotten. On top of the single notification, AddCommonLocalNotifications plans seven
 * reminders from the device's local time.
 */
#include "bridge/system_requests.h"

#include "kiln/reflect/class.h"
#include "kiln/system/calendar.h"
#include "kiln/system/random.h"
#include "kiln/system/text.h"

namespace plumwick::ZNUtils {
namespace {

// Goes with the message box that has only an OK button, where no callback waits for a reply.
constexpr int kNoTag = -1;
constexpr int kSecondsADay = 24 * 60 * 60;

// Reminders keep to waking hours. The hours before the first of them count as part of the day before.
constexpr int kFirstWakingHour = 6;
// Inclusive, and compared by the hour alone, so 22:59 still counts as waking time.
constexpr int kLastWakingHour = 22;
// The hour for reminders on days 3, 5 and 7; those on days 4, 6 and 8 use the evening hour below.
constexpr int kNoon = 12;
constexpr int kEvening = 18;

// Empty fields keep their place, so the receiver can count on positions: "a", "" and "c" give
// "a||c".
std::string Fields(const std::vector<std::string>& fields) { return kiln::Join(fields, "|"); }

// Picks one wording at random: "Hi|||Hello" holds two, with index 0 or 1. Each call draws afresh,
// so reminders made from the same text can differ.
void Remind(const std::string& alternatives, int waitSecond) {
  const std::vector<std::string> texts = kiln::Split(alternatives, "|||");
  // The `false` keeps earlier notifications; clearing here would leave only the last of the seven.
  AddLocalNotification(texts[kiln::Random::Int(0, std::ssize(texts))], waitSecond, false, "notifi.mp3");
}

}  // namespace

void OpenURL(const std::string& url, bool openInApp) {
  // The suffix is added only for opening inside the app: "p" is sent as "p|||1" then and as plain
  // "p" otherwise. Trimming comes first, so no stray space lands between the address and the
  // suffix.
  CallAction_Void(ACTION_VOID_OPENURL, fmt::format("{}{}", kiln::Trim(url), openInApp ? "|||1" : ""));
}

void SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
               const std::string& attachment) {
  SendEMail(Fields({toAddress, subject, content, attachment}));
}

// Expects the four fields already joined by bars, in the order address, subject, content,
// attachment.
void SendEMail(const std::string& allInOne) { CallAction_Void(ACTION_VOID_SENDMAIL, allInOne); }

void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                         const std::string& facebookId) {
  // The id moves to the front: photo "p.png", description "d" and id "9" give "9|p.png|d".
  CallAction_Void(ACTION_VOID_UPLOAD_PHOTO_FACEBOOK, Fields({facebookId, photoFileName, description}));
}

void SharePhoto(const std::string& photoFileName, const std::string& description, const std::string& facebookId) {
  FacebookUploadPhoto(photoFileName, description, facebookId);
}

void RichSharePhoto(const std::string& photoFileName, const std::string& description, const std::string&,
                    const std::string&) {
  // The last two arguments, which scripts know as URL and hashTag, are dropped. The id is empty
  // but keeps its place, so the text begins with a bar: "|p.png|d".
  SharePhoto(photoFileName, description, "");
}

void ShowMessageBox(const std::string& titleAndMessage) {
  // Passes no callback, so the caller does not learn when the box is closed.
  CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_OK, kNoTag, titleAndMessage, nullptr);
}

void ShowMessageBox(const std::string& title, const std::string& message) { ShowMessageBox(Fields({title, message})); }

// Title and message must already be joined by a bar; the overload below does that. The desktop
// side sends the tag back with the yes or no.
void ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag, OnActionCallbackDelegate callback) {
  CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_YESNO, callbackTag, titleAndMessage, std::move(callback));
}

void ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag,
                         OnActionCallbackDelegate callback) {
  ShowMessageBoxYesNo(Fields({title, message}), callbackTag, std::move(callback));
}

void ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                  bool bgTouchAble, bool bgFullscreen, OnActionCallbackDelegate callback, bool cameraFrame,
                  const std::string& otherParams) {
  // Seven fields in a fixed order: `cameraFrame` follows the four touch and screen flags, although
  // the callback stands between them in the parameter list.
  const std::string param = Fields({topFileName, Flag(topTouchAble), Flag(topFullscreen), Flag(bgTouchAble),
                                    Flag(bgFullscreen), Flag(cameraFrame), otherParams});
  CallAction_Void_Callback(_ACTION_VOID_CALLBACK_ARCAMERA, callbackTag, param, std::move(callback));
}

// Returns before there is an answer; CheckPermission tells later whether the permission is held.
void RequestCameraPermission() { CallAction_Void(_ACTION_VOID_REQUEST_PERMISSION, kCameraPermission); }
void setGDPRAdsConsent(bool consent) { CallAction_Void(_ACTION_VOID_GDPR_AD_STATUS, Flag(consent)); }
void PlayUIImpactFeedback(int type) { CallAction_Void(_ACTION_VOID_UI_IMPACT_FEEDBACK, std::to_string(type)); }

void UmengEvent(const std::string& eventId, const std::vector<std::string>& values) {
  // An event without values is sent bare, with no trailing comma. "buy" with "3" and "gold" gives
  // "buy,3,gold".
  CallAction_Void(ACTION_VOID_UMENG, values.empty() ? eventId : eventId + "," + kiln::Join(values, ","));
}

void ShowHuaweiSignInButton() { CallAction_Void(_ACTION_VOID_SHOW_HUAWEI_SIGNIN_BUTTON); }
void HideHuaweiSignInButton() { CallAction_Void(_ACTION_VOID_HIDE_HUAWEI_SIGNIN_BUTTON); }
void setMaxUserID(const std::string& userID) { CallAction_Void(_ACTION_VOID_SET_MAX_USERID, userID); }
void RegisterNotification() { CallAction_Void(ACTION_VOID_REGISTER_NOFITIFCATION); }
void ClearAllLocalNotifications() { CallAction_Void(_ACTION_VOID_LOCAL_NOTIFI_CLEARALL); }

// `waitSecond` counts from now and is not a time of day, which is why the planner below works out
// differences.
void AddLocalNotification(const std::string& notifiText, int waitSecond, bool clearAllNotifi,
                          const std::string& soundFileName) {
  CallAction_Void(_ACTION_VOID_LOCAL_NOTIFI_ADD,
                  Fields({notifiText, std::to_string(waitSecond), Flag(clearAllNotifi), soundFileName}));
}

void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                 const std::string& day468Msg) {
  // Seconds on the local clock. The target times are built on the same clock, so the offset
  // cancels out when they are subtracted.
  const double seconds = kiln::Calendar::UtcSeconds() + kiln::Calendar::UtcOffset();
  const auto now = kiln::DateTime::FromSeconds(static_cast<int64_t>(seconds));
  // At 02:00 on the 6th the first day is the 5th, so "the next day" still means the 6th.
  const int firstDay = now.hour < kFirstWakingHour ? now.day - 1 : now.day;
  // Seconds from now until an hour on a numbered day, where day 1 is firstDay. The day can pass
  // the end of the month, as 30 + 3 - 1 = 32 does, and ToSeconds has to carry it into the next.
  const auto until = [&](int dayNumber, int hour) {
    return static_cast<int>(kiln::DateTime{now.year, now.month, firstDay + dayNumber - 1, hour}.ToSeconds() - seconds);
  };

  const bool isAwake = now.hour >= kFirstWakingHour && now.hour <= kLastWakingHour;
  // In waking hours the reminder comes exactly a day later, at a time when the player was awake.
  // Otherwise it moves to 22:00 on day 2: from 23:00 on the 5th that is 82800 seconds, and from
  // 02:00 on the 6th it is 72000.
  Remind(morrowMsg, isAwake ? kSecondsADay : until(2, kLastWakingHour));
  // Counted from the 5th, these fall at noon on the 7th, 9th and 11th, and the next three at 18:00
  // on the 8th, 10th and 12th.
  for (const int day : {3, 5, 7}) Remind(day357Msg, until(day, kNoon));
  for (const int day : {4, 6, 8}) Remind(day468Msg, until(day, kEvening));
}

namespace {

void Describe(kiln::Namespace& c) {
  using Text = const std::string&;
  // Overloaded functions need their pointer type spelled out, or `&SendEMail` would be ambiguous.
  // Both forms share one script name. Defaults lets a script leave out `openInApp`.
  c.Static("OpenURL", &OpenURL)
      .Names({"url", "openInApp"})
      .Defaults(false)
      .Static<void (*)(Text)>("SendEMail", &SendEMail)
      .Names({"allInOne"})
      .Static<void (*)(Text, Text, Text, Text)>("SendEMail", &SendEMail)
      .Names({"toAddress", "subject", "content", "attachment"})
      .Static<void (*)(Text)>("ShowMessageBox", &ShowMessageBox)
      .Names({"titleAndMessage"})
      .Static<void (*)(Text, Text)>("ShowMessageBox", &ShowMessageBox)
      .Names({"title", "message"})
      .Static<void (*)(Text, int, OnActionCallbackDelegate)>("ShowMessageBoxYesNo", &ShowMessageBoxYesNo)
      .Names({"titleAndMessage", "callbackTag", "callback"})
      .Static<void (*)(Text, Text, int, OnActionCallbackDelegate)>("ShowMessageBoxYesNo", &ShowMessageBoxYesNo)
      .Names({"title", "message", "callbackTag", "callback"})
      .Static("FacebookUploadPhoto", &FacebookUploadPhoto)
      .Names({"photoFileName", "description", "facebookId"})
      .Static("SharePhoto", &SharePhoto)
      .Names({"photoFileName", "description", "facebookId"})
      .Static("RichSharePhoto", &RichSharePhoto)
      .Names({"photoFileName", "description", "URL", "hashTag"})
      .Static("ShowARCamera", &ShowARCamera)
      .Names({"callbackTag", "topFileName", "topTouchAble", "topFullscreen", "bgTouchAble", "bgFullscreen", "callback",
              "cameraFrame", "otherParams"})
      .Static("RequestCameraPermission", &RequestCameraPermission)
      .Static("setGDPRAdsConsent", &setGDPRAdsConsent)
      .Names({"consent"})
      .Static("PlayUIImpactFeedback", &PlayUIImpactFeedback)
      .Names({"type"})
      .Static("UmengEvent", &UmengEvent)
      .Names({"eventId", "values"})
      .Static("ShowHuaweiSignInButton", &ShowHuaweiSignInButton)
      .Static("HideHuaweiSignInButton", &HideHuaweiSignInButton)
      .Static("setMaxUserID", &setMaxUserID)
      .Names({"userID"})
      .Static("RegisterNotification", &RegisterNotification)
      .Static("ClearAllLocalNotifications", &ClearAllLocalNotifications)
      .Static("AddLocalNotification", &AddLocalNotification)
      .Names({"notifiText", "waitSecond", "clearAllNotifi", "soundFileName"})
      .Static("AddCommonLocalNotifications", &AddCommonLocalNotifications)
      .Names({"morrowMsg", "day357Msg", "day468Msg"});
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
