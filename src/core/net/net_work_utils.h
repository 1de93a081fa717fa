#pragma once

#include <optional>
#include <string>

namespace plumwick::NetWorkUtils {

enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

/// The last address of that family among the device's interfaces; empty when there is none, and nothing when IPv6 is
/// asked of a system without it.
std::optional<std::string> GetIP(ADDRESSFAM family);

}  // namespace plumwick::NetWorkUtils
