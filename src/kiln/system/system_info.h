#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

enum class SystemLanguage { kEnglish, kChinese, kChineseSimplified, kChineseTraditional, kOther };

/// What the operating system tells of the machine. A text that it cannot give is empty.
namespace Device {

std::string Model();
std::string OperatingSystem();
std::string Processor();
int MemoryMegabytes();

/// What the process has taken from the heap and not given back, in bytes.
int64_t AllocatedBytes();

/// The IPv4 address of the first interface that is up and leads anywhere.
std::string IpAddress();

/// Every address of every interface, in the system's order, of IPv4 or of IPv6.
std::vector<std::string> InterfaceAddresses(bool ipv6);

/// Whether the system can speak IPv6 at all.
bool SupportsIpv6();

/// The local zone's name outside summer time: "CET".
std::string TimeZoneName();

}  // namespace Device
}  // namespace kiln
