#pragma once

#include <optional>
#include <string_view>

namespace plumwick {

/// The console's own pages, built into the program: "index.html", "console.css", "console.js", "favicon.ico" and
/// "upload.html".
std::optional<std::string_view> FindConsolePage(std::string_view name);

}  // namespace plumwick
