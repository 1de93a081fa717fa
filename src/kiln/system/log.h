#pragma once

#include <fmt/core.h>

#include <exception>
#include <string>

namespace kiln {

template <class... Args>
class Event;

enum class LogType { kError, kAssert, kWarning, kLog, kException };

struct LogEntry {
  LogType type = LogType::kLog;
  std::string message;
  std::string stackTrace;
};

/// The log stream. Any thread may write; lines go to standard output at once and to subscribers on the main thread.
namespace Log {

void Write(LogType type, std::string message, std::string stackTrace = {});

/// While off, nothing is written and no subscriber is told.
void SetEnabled(bool enabled);
bool IsEnabled();

/// Whether lines also go to standard output, as they do unless a test asks for quiet.
void SetEchoed(bool echoed);

/// What a subscriber logs is written, but not handed to the subscribers again.
Event<const LogEntry&>& OnEntry();

}  // namespace Log

template <class... Args>
void LogInfo(fmt::format_string<const Args&...> format, const Args&... args) {
  Log::Write(LogType::kLog, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogWarning(fmt::format_string<const Args&...> format, const Args&... args) {
  Log::Write(LogType::kWarning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void LogError(fmt::format_string<const Args&...> format, const Args&... args) {
  Log::Write(LogType::kError, fmt::vformat(format, fmt::make_format_args(args...)));
}

void LogException(const std::exception& failure);

/// Runs `action`, and logs what it throws in place of passing it on. True when it threw nothing.
template <class Action>
bool Guarded(Action&& action) {
  try {
    action();
    return true;
  } catch (const std::exception& failure) {
    LogException(failure);
    return false;
  }
}

}  // namespace kiln
