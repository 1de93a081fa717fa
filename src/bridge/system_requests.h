#pragma once

#include <vector>

#include "bridge/bridge.h"

// What the Android side does on request, ads aside: links, mail, sharing, dialogs, permissions and notifications.
namespace plumwick::ZNUtils {

void OpenURL(const std::string& url, bool openInApp = false);
void SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
               const std::string& attachment);
void SendEMail(const std::string& allInOne);

void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                         const std::string& facebookId);
void SharePhoto(const std::string& photoFileName, const std::string& description, const std::string& facebookId);

/// The link and the hash tag are not sent.
void RichSharePhoto(const std::string& photoFileName, const std::string& description, const std::string& URL,
                    const std::string& hashTag);

/// A box with one button. Clears the pending callback.
void ShowMessageBox(const std::string& titleAndMessage);
void ShowMessageBox(const std::string& title, const std::string& message);

void ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag, OnActionCallbackDelegate callback);
void ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag,
                         OnActionCallbackDelegate callback);

void ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                  bool bgTouchAble, bool bgFullscreen, OnActionCallbackDelegate callback, bool cameraFrame,
                  const std::string& otherParams);

inline constexpr char kCameraPermission[] = "android.permission.CAMERA";

/// The answer raises OnRequestCameraPermissionCallback.
void RequestCameraPermission();

void setGDPRAdsConsent(bool consent);
void PlayUIImpactFeedback(int type);
void UmengEvent(const std::string& eventId, const std::vector<std::string>& values);
void ShowHuaweiSignInButton();
void HideHuaweiSignInButton();
void setMaxUserID(const std::string& userID);

void RegisterNotification();
void ClearAllLocalNotifications();
void AddLocalNotification(const std::string& notifiText, int waitSecond, bool clearAllNotifi,
                          const std::string& soundFileName);

/// Schedules a reminder for each of the next seven days. Each message is a list of alternatives joined by "|||".
void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                 const std::string& day468Msg);

}  // namespace plumwick::ZNUtils
