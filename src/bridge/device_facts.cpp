/*
 * Asks the native side about the app and the device, for C++ and for scripts. Ask puts its
 * question anew at each call, whereas AskOnce keeps three answers in a Kiln service. The C++
 * getters turn a missing answer into an empty text or false; Describe binds the inner functions
 * for the texts, so that scripts still see that it is missing.
 */
#include "bridge/device_facts.h"

#include "bridge/bridge.h"
#include "kiln/reflect/class.h"

namespace plumwick::ZNUtils {
namespace {

using kiln::NativeText;

// A member without a value has not been answered yet. An empty text is an answer and is kept.
struct KeptFacts {
  NativeText sChannelName;
  NativeText s_deviceType;
  NativeText s_storeName;
};

// The action is a template argument, so each instance is a plain function without parameters that
// Describe can bind to a script name.
template <int kAction>
NativeText Ask() {
  return CallAction_Retstr(kAction);
}

// Returns a reference into the service, which lets ChannelName change the text that is kept.
NativeText& AskOnce(NativeText KeptFacts::*fact, int action) {
  NativeText& kept = kiln::Service<KeptFacts>().*fact;
  if (!kept) kept = CallAction_Retstr(action);
  return kept;
}

NativeText ChannelName() {
  NativeText& name = AskOnce(&KeptFacts::sChannelName, _ACTION_RETSTR_GET_PEMRA_CHANNEL_NAME);
  // Writes through the reference, so "unknown" is what stays for the run. A missing answer does
  // not equal "", remains missing and is asked for again next time.
  if (name == "") name = "unknown";
  return name;
}

NativeText DeviceType() { return AskOnce(&KeptFacts::s_deviceType, ACTION_RETSTR_GET_DEVICE_TYPE); }
NativeText StoreName() { return AskOnce(&KeptFacts::s_storeName, _ACTION_RETSTR_GET_PLATFORM_STORE_NAME); }

NativeText DeviceUid() {
  const NativeText id = Ask<ACTION_RETSTR_GET_IDFA_ORIGINAL>();
  // Only an empty first answer leads to the second question; a missing one is returned as it is.
  return id == "" ? Ask<ACTION_RETSTR_GET_IDFV_ORIGINAL>() : id;
}

constexpr auto VersionName = Ask<ACTION_RETSTR_GET_THISAPP_VERSION_NAME>;
constexpr auto PackageName = Ask<_ACTION_RETSTR_GET_ANDROID_PACKAGENAME>;
constexpr auto SystemName = Ask<_ACTION_RETSTR_GET_DEVICE_OS_FULLNAME>;
constexpr auto AnalyticsDeviceType = Ask<_ACTION_RETSTR_GET_QUILLONBI_STYLE_DEVICE>;
constexpr auto CountryCode = Ask<_ACTION_RETSTR_LOCALE_COUNTRY_CODE>;

}  // namespace

std::string GetThisAppVerName() { return VersionName().value_or(""); }
std::string GetAppBundleID() { return PackageName().value_or(""); }
std::string GetChannelName() { return ChannelName().value_or(""); }
std::string GetDeviceType() { return DeviceType().value_or(""); }
std::string GetPlatformStoreName() { return StoreName().value_or(""); }
std::string GetDeviceOSFullname() { return SystemName().value_or(""); }
std::string GetQuillonBIStyleDeviceType() { return AnalyticsDeviceType().value_or(""); }
std::string GetDeviceUID() { return DeviceUid().value_or(""); }
std::string GetLocaleCountryCode() { return CountryCode().value_or(""); }
// A missing answer equals no text and so counts as no. The same holds for the two checks below.
bool IsNetworkAvailable() { return Ask<_ACTION_RETSTR_CHECK_NETWORK_AVAILABLE>() == ACTION_RESULT_YES; }
bool IsWifiNetworkAvailable() { return Ask<_ACTION_RETSTR_CHECK_WIFI_AVAILABLE>() == ACTION_RESULT_YES; }

bool CheckPermission(const std::string& permission) {
  return CallAction_Retstr(_ACTION_RETSTR_HAS_PERMISSION, permission) == ACTION_RESULT_YES;
}

int GetGDPRAdsConsent() {
  const NativeText digits = Ask<_ACTION_RETSTR_GDPR_CONSENT>();
  // "00" and "01" give 0 and "10" gives 2; "11", a missing answer and anything else give 1.
  if (digits == "00" || digits == "01") return 0;
  return digits == "10" ? 2 : 1;
}

namespace {

void Describe(kiln::Namespace& c) {
  // Scripts shared with other platforms ask these.
  for (const char* never :
       {"IsIPhone", "IsIPad", "IsIPhone5", "IsIosLowPerformanceDevice", "IsIosLowPerformanceDeviceIPad2",
        "IsIosLowPerformanceDeviceIPad2Mini1", "IsIosRetina", "HasIDFA", "IsAuditPackage", "IsInReviewStatus"}) {
    // Fixed answers, given without asking the native side.
    c.Static(never, [] { return false; });
  }
  c.Static("getIOSDisplayScaleTimes", [] { return 1.0f; }).Static("GetDeviceOSVersion", [] { return 0.0f; });

  c.Static("GetThisAppVerName", VersionName)
      .Static("GetAppBundleID", PackageName)
      .Static("GetChannelName", &ChannelName)
      .Static("GetDeviceType", &DeviceType)
      .Static("GetPlatformStoreName", &StoreName)
      .Static("GetDeviceOSFullname", SystemName)
      .Static("GetQuillonBIStyleDeviceType", AnalyticsDeviceType)
      .Static("GetDeviceUID", &DeviceUid)
      .Static("GetLocaleCountryCode", CountryCode)
      .Static("IsNetworkAvailable", &IsNetworkAvailable)
      .Static("IsWifiNetworkAvailable", &IsWifiNetworkAvailable)
      .Static("CheckPermission", &CheckPermission)
      .Names({"permission"})
      .Static("GetGDPRAdsConsent", &GetGDPRAdsConsent);
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
