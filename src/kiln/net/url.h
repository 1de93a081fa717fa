#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kiln/system/files.h"

// Any thread may call these.
namespace kiln {

/// Writes every byte but letters, digits, "-._~" and those of `keep` as %XX.
std::string PercentEncode(std::string_view text, std::string_view keep = {});

/// A "%" that begins no escape stays as it is, and so does "+".
std::string PercentDecode(std::string_view text);

/// The file that a "file://" URL names; nothing for another kind of URL. It takes any number of slashes, and a path
/// that was appended without being encoded.
std::optional<Path> FileOfUrl(std::string_view url);

/// "Sun, 06 Nov 1994 08:49:37 GMT", to and from seconds since 1970.
std::string FormatHttpDate(int64_t utcSeconds);
std::optional<int64_t> ParseHttpDate(const std::string& text);

}  // namespace kiln
