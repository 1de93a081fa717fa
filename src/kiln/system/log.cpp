/*
 * Sends each entry to standard output on the writing thread and to subscribers on the main thread.
 * Write does both: it echoes first, then tells the subscribers directly or posts that to the main
 * thread. The two switches are atomic because any thread may write, while Subscribers needs no
 * lock, as Write has it told on the main thread.
 */
#include "kiln/system/log.h"

#include <atomic>
#include <cstdio>

#include "kiln/object/event.h"
#include "kiln/reflect/class.h"
#include "kiln/system/main_thread.h"

namespace kiln {
namespace {

std::atomic<bool> isEnabled = true;
std::atomic<bool> isEchoed = true;

struct Subscribers {
  Event<const LogEntry&> onEntry;
  bool isTelling = false;
};

const char* PrefixOf(LogType type) {
  // Indexed by LogType, so the order must be that of its enumerators.
  constexpr const char* kPrefixes[] = {"Error: ", "Assert: ", "Warning: ", "", "Exception: "};
  return kPrefixes[static_cast<int>(type)];
}

void Echo(const LogEntry& entry) {
  std::string text = PrefixOf(entry.type) + entry.message + '\n';
  if (!entry.stackTrace.empty()) text += entry.stackTrace + '\n';
  // A single call for the whole text keeps entries of different threads from mixing.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void Tell(const LogEntry& entry) {
  auto* subscribers = FindService<Subscribers>();
  // Until OnEntry is first asked for, there is nobody to tell. An entry that a subscriber logs
  // meanwhile stops here, which prevents endless recursion.
  if (!subscribers || subscribers->isTelling) return;
  subscribers->isTelling = true;
  subscribers->onEntry.Raise(entry);
  subscribers->isTelling = false;
}

void Describe(Namespace& c) {
  c.StaticProperty("enabled", &Log::IsEnabled, &Log::SetEnabled)
      .Static("Info", [](const std::string& message) { Log::Write(LogType::kLog, message); })
      .Names({"message"})
      .Static("Warning", [](const std::string& message) { Log::Write(LogType::kWarning, message); })
      .Names({"message"})
      .Static("Error", [](const std::string& message) { Log::Write(LogType::kError, message); })
      .Names({"message"});
}

}  // namespace

void Log::Write(LogType type, std::string message, std::string stackTrace) {
  if (!isEnabled) return;
  LogEntry entry{type, std::move(message), std::move(stackTrace)};
  if (isEchoed) Echo(entry);
  if (IsMainThread()) {
    Tell(entry);
  } else {
    // The closure takes the entry over, since it runs after this call has returned.
    PostToMainThread([entry = std::move(entry)] { Tell(entry); });
  }
}

void Log::SetEnabled(bool enabled) { isEnabled = enabled; }
bool Log::IsEnabled() { return isEnabled; }
void Log::SetEchoed(bool echoed) { isEchoed = echoed; }
Event<const LogEntry&>& Log::OnEntry() { return Service<Subscribers>().onEntry; }

void LogException(const std::exception& failure) {
  Log::Write(LogType::kException, failure.what(), StackTraceOf(failure));
}

KILN_NAMESPACE(Log, Describe);
KILN_ENUM(LogType, kError, kAssert, kWarning, kLog, kException);

}  // namespace kiln
