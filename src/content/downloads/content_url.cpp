#include "content/downloads/content_url.h"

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

bool IsLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.starts_with("127."); }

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
