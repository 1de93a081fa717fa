#pragma once

#include <string>
#include <string_view>

namespace plumwick {

/// The standard alphabet, padded.
std::string ToBase64(std::string_view bytes);

/// White space is skipped. Throws for anything else that is not Base64.
std::string FromBase64(std::string_view text);

}  // namespace plumwick
