#include "kiln/system/system_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "kiln/reflect/class.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

/// What follows `label` and a colon on the first line of the file that starts with it; the first line for no label.
std::string ReadLine(const char* file, std::string_view label = {}) {
  std::ifstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(label)) return std::string(Trim(line.substr(label.empty() ? 0 : line.find(':') + 1)));
  }
  return {};
}

utsname Kernel() {
  utsname names{};
  uname(&names);
  return names;
}

}  // namespace

std::string Device::Model() {
  const std::string product = ReadLine("/sys/class/dmi/id/product_name");
  return product.empty() ? Kernel().machine : product;
}

std::string Device::OperatingSystem() {
  const utsname kernel = Kernel();
  return fmt::format("{} {}", kernel.sysname, kernel.release);
}

std::string Device::Processor() {
  const std::string name = ReadLine("/proc/cpuinfo", "model name");
  return name.empty() ? Kernel().machine : name;
}

int64_t Device::AllocatedBytes() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

int Device::MemoryMegabytes() { return static_cast<int>(int64_t{sysconf(_SC_PHYS_PAGES)} * getpagesize() >> 20); }

std::string Device::IpAddress() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return {};
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> list(first, freeifaddrs);
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    const bool leadsAnywhere = (entry->ifa_flags & (IFF_UP | IFF_LOOPBACK)) == IFF_UP;
    if (!leadsAnywhere || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
  }
  return {};
}

std::vector<std::string> Device::InterfaceAddresses(bool ipv6) {
  const int family = ipv6 ? AF_INET6 : AF_INET;
  std::vector<std::string> addresses;
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return addresses;
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> list(first, freeifaddrs);
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != family) continue;
    const void* address =
        ipv6 ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr)
             : &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(family, address, text, sizeof text)) addresses.emplace_back(text);
  }
  return addresses;
}

bool Device::SupportsIpv6() {
  const int probe = socket(AF_INET6, SOCK_DGRAM, 0);
  if (probe < 0) return false;
  close(probe);
  return true;
}

std::string Device::TimeZoneName() {
  tzset();
  return tzname[0];
}

KILN_ENUM(SystemLanguage, kEnglish, kChinese, kChineseSimplified, kChineseTraditional, kOther);

}  // namespace kiln
