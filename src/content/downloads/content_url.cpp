/*
 * Decides from the scheme and host of an address whether code may be loaded from it. The
 * one-argument IsTrusted asks AllowsPlainHttp and passes the answer to the two-argument form,
 * which reads no settings itself and so can run on another thread.
 */
#include "content/downloads/content_url.h"

#include <arpa/inet.h>

#include "core/settings/setting_reader.h"
#include "kiln/system/application.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

/// The host part of an "http://" URL, without user, port or brackets.
std::string HostOf(std::string_view url) {
  std::string_view rest = url.substr(kHttp.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != rest.npos) rest = rest.substr(at + 1);
  if (rest.starts_with('[')) return ToLower(rest.substr(1, rest.find(']') - 1));
  return ToLower(rest.substr(0, rest.find(':')));
}

/// Only what cannot resolve elsewhere: a name such as "127.0.0.1.example.com" may lead to any server.
bool IsLoopback(const std::string& host) {
  constexpr uint8_t kLoopbackNetwork = 127;
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return reinterpret_cast<const uint8_t*>(&v4)[0] == kLoopbackNetwork;
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return host == "localhost";
}

}  // namespace

bool ContentUrl::AllowsPlainHttp() { return Application::IsDebugBuild() || Settings().AllowPlainHttpContent; }

bool ContentUrl::IsTrusted(const std::string& url, bool allowPlain) {
  const std::string lower = ToLower(url);
  if (lower.starts_with(kHttps)) return true;
  if (!lower.starts_with(kHttp)) return false;
  return allowPlain || IsLoopback(HostOf(lower));
}

bool ContentUrl::IsTrusted(const std::string& url) { return IsTrusted(url, AllowsPlainHttp()); }

}  // namespace plumwick
