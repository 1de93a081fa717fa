/*
 * Asks the device for its interface addresses of one family and keeps the last; callers must tell
 * nullopt from an empty string.
 */
#include "core/net/net_work_utils.h"

#include "kiln/system/system_info.h"

namespace plumwick {

std::optional<std::string> NetWorkUtils::GetIP(ADDRESSFAM family) {
  const bool ipv6 = family == ADDRESSFAM::IPv6;
  if (ipv6 && !kiln::Device::SupportsIpv6()) return std::nullopt;
  const std::vector<std::string> addresses = kiln::Device::InterfaceAddresses(ipv6);
  return addresses.empty() ? std::string() : addresses.back();
}

}  // namespace plumwick
