#pragma once

#include <cstdint>
#include <string>

namespace kiln {

enum class Reachability { kNotReachable, kViaCarrierData, kViaLocalNetwork };

/// Facts about the device. The platform, or a test, sets those that it knows better.
namespace Device {

/// A local network until told otherwise. It is only advice: requests are sent whatever it says.
Reachability GetReachability();
void SetReachability(Reachability reachability);
inline bool IsOnline() { return GetReachability() != Reachability::kNotReachable; }

/// The user's language as a lower-case code without a region: "zh", "en". From the locale, and "en" without one.
const std::string& Language();

/// Takes a code, a tag or a locale: "zh", "zh-Hant", "zh_CN.UTF-8".
void SetLanguage(const std::string& locale);

/// The bytes that the app may still write on the disk of its persistent data; 0 when that cannot be told.
int64_t FreeDiskSpace();

}  // namespace Device
}  // namespace kiln
