#pragma once

#include "kiln/system/log.h"

/// The promotion's own log: lines prefixed "PROMOTE: ", written only while it is switched on. The start-up switches it
/// on, and so does the hidden switch "PromoteLogSwitcher".
namespace plumwick::PromoteLog {

/// Whether the lines are written. False in a new run.
bool& Enabled();

template <class... Args>
void Info(fmt::format_string<const Args&...> format, const Args&... args) {
  if (Enabled()) kiln::LogInfo("PROMOTE: {}", fmt::format(format, args...));
}

template <class... Args>
void Warning(fmt::format_string<const Args&...> format, const Args&... args) {
  if (Enabled()) kiln::LogWarning("PROMOTE: {}", fmt::format(format, args...));
}

template <class... Args>
void Error(fmt::format_string<const Args&...> format, const Args&... args) {
  if (Enabled()) kiln::LogError("PROMOTE: {}", fmt::format(format, args...));
}

/// A failure's own text, without the prefix.
void Error(const std::exception& failure);

}  // namespace plumwick::PromoteLog
