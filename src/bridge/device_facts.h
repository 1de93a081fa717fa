#pragma once

#include <string>

// What the Android side knows of the app and the device. Where it gives no answer, C++ gets an empty text and a script
// gets nil.
namespace plumwick::ZNUtils {

std::string GetThisAppVerName();
std::string GetAppBundleID();

// These three are asked until they are answered, and then kept for the run.
std::string GetChannelName();  ///< "unknown" for an empty answer.
std::string GetDeviceType();
std::string GetPlatformStoreName();

std::string GetDeviceOSFullname();
std::string GetQuillonBIStyleDeviceType();
std::string GetDeviceUID();
std::string GetLocaleCountryCode();
bool IsNetworkAvailable();
bool IsWifiNetworkAvailable();
bool CheckPermission(const std::string& permission);

/// 0, 1 or 2; 1 when the answer is none that is known.
int GetGDPRAdsConsent();

}  // namespace plumwick::ZNUtils
