#pragma once

#include <string>

namespace plumwick::ContentUrl {

/// Whether code (packs, hot fixes, the summary) may come from `url`: over HTTPS, which is always verified; over plain
/// HTTP only from this device itself, in a debug build, or when the settings allow it.
bool IsTrusted(const std::string& url);

/// The same test, for a redirect on a transfer's thread: `allowPlain` is the part of the answer that only the main
/// thread can give.
bool IsTrusted(const std::string& url, bool allowPlain);

/// Whether the settings or the build allow plain HTTP anywhere. Main thread only.
bool AllowsPlainHttp();

}  // namespace plumwick::ContentUrl
