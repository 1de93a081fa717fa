#pragma once

#include <fmt/core.h>

#include <stdexcept>
#include <string>

namespace kiln {

/// A failure with a message fit for the log. The frame loop logs one that nobody catches; a script sees it as a Lua
/// error.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : runtime_error(message) {}

  template <class First, class... Rest>
  Error(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
      : runtime_error(fmt::vformat(format, fmt::make_format_args(first, rest...))) {}

  /// Where in a script it happened; empty for a failure outside Lua.
  std::string stackTrace;
};

/// The Lua stack trace that `failure` carries, if any.
inline std::string StackTraceOf(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error ? error->stackTrace : std::string();
}

}  // namespace kiln
