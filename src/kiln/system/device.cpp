/*
 * Keeps what is known of the device in one DeviceState, made from defaults and the environment and
 * changed by the setters. Free disk space is not kept but asked of the file system at each call.
 */
#include "kiln/system/device.h"

#include <cstdlib>
#include <filesystem>

#include "kiln/reflect/class.h"
#include "kiln/system/application.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

// Cuts at the first separator: "zh_CN.UTF-8" gives "zh". "C.UTF-8" gives "c", which names no
// language and so becomes "en".
std::string LanguageOf(std::string_view locale) {
  const std::string code = ToLower(locale.substr(0, locale.find_first_of("_-.@")));
  return code.empty() || code == "c" || code == "posix" ? "en" : code;
}

// The first variable that is set and not empty wins, in the order in which POSIX ranks them for
// messages.
std::string_view SystemLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* locale = std::getenv(variable); locale && *locale) return locale;
  }
  return {};
}

struct DeviceState {
  Reachability reachability = Reachability::kViaLocalNetwork;
  std::string language = LanguageOf(SystemLocale());
};

void Describe(Namespace& c) {
  c.StaticProperty("reachability", &Device::GetReachability)
      .StaticProperty("isOnline", &Device::IsOnline)
      .StaticProperty("language", &Device::Language)
      .StaticProperty("freeDiskSpace", &Device::FreeDiskSpace);
}

}  // namespace

Reachability Device::GetReachability() { return Service<DeviceState>().reachability; }
void Device::SetReachability(Reachability reachability) { Service<DeviceState>().reachability = reachability; }
const std::string& Device::Language() { return Service<DeviceState>().language; }
void Device::SetLanguage(const std::string& locale) { Service<DeviceState>().language = LanguageOf(locale); }

int64_t Device::FreeDiskSpace() {
  // With an error code, a missing folder gives 0 here and does not throw.
  std::error_code failure;
  const auto space = std::filesystem::space(Application::PersistentDataPath(), failure);
  return failure ? 0 : static_cast<int64_t>(space.available);
}

KILN_ENUM(Reachability, kNotReachable, kViaCarrierData, kViaLocalNetwork);
KILN_NAMESPACE(Device, Describe);

}  // namespace kiln
