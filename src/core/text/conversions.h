#pragma once

#include <string>
#include <vector>

#include "kiln/math/math.h"

namespace plumwick {

namespace Extensions {

// The text is split at the first character of `delimiter`. These throw for a part that is no number, or is empty.
std::vector<float> ToFloatArray(std::string_view text, std::string_view delimiter);
std::vector<int> ToIntArray(std::string_view text, std::string_view delimiter);
inline std::vector<float> ToFloatArray(std::string_view text, char at) { return ToFloatArray(text, {&at, 1}); }
inline std::vector<int> ToIntArray(std::string_view text, char at) { return ToIntArray(text, {&at, 1}); }

}  // namespace Extensions

namespace ZNUtils {

/// Of the text as ASCII, in which any other character is "?": servers sign it so. CryptUtils::Md5 hashes bytes.
std::string Md5(std::string_view text);

// In these three a part that is no number counts as 0.

/// "(x,y)"; zero for a text without a comma.
kiln::Vector2 ParsePositionString(std::string_view text);

/// "(x, y)" and "(x, y, z)", with one blank after each comma. They throw for a text that lacks the commas.
kiln::Vector2 ParseVector2String(std::string_view text);
kiln::Vector3 ParseVector3String(std::string_view text);

/// The address of a zero-terminated copy of the text, which lives until it is released.
intptr_t CreateAnsi(std::string_view text);

// These two throw for anything but an address that CreateAnsi gave out and that is still live.
void ReleaseAnsi(intptr_t address);
std::string AnsiToStr(intptr_t address);

}  // namespace ZNUtils
}  // namespace plumwick
