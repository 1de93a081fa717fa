/*
 * Holds JSON texts in a deque and stores them as one joined text preference. The constructor reads
 * that text back, Add and TakeFront change only the memory and mark it changed, and Save writes
 * the whole queue, so a change without a later Save is lost with the process.
 */
#include "platform/tracking/offline_queue.h"

#include "kiln/system/preferences.h"

namespace plumwick {
namespace {

constexpr std::string_view kEscapedPlus = "\\u002b";

// Stored as it is, a value such as "1+++2" would be cut in two by Split. In an entry like that
// even a lone plus is escaped; other entries stay untouched.
std::string KeptWhole(std::string json) {
  if (json.find(OfflineQueue::kSeparator) == std::string::npos) return json;
  std::string escaped;
  for (const char c : json) {
    if (c == '+') {
      escaped.append(kEscapedPlus);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

// Reads by key_, since the parameter has been moved from by then; key_ must stay declared before
// entries_.
OfflineQueue::OfflineQueue(std::string preferenceKey, size_t capacity)
    : key_(std::move(preferenceKey)), capacity_(capacity), entries_(Split(kiln::Preferences::GetString(key_))) {
  while (entries_.size() > capacity_) entries_.pop_front();
}

void OfflineQueue::Add(std::string json) {
  if (entries_.size() >= capacity_) entries_.pop_front();
  entries_.push_back(KeptWhole(std::move(json)));
  hasChanged_ = true;
}

// Taken entries leave the queue: one that still cannot be sent has to be added again, and then
// goes to the back.
std::deque<std::string> OfflineQueue::TakeFront(size_t count) {
  count = std::min(count, entries_.size());
  std::deque<std::string> taken(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(count));
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(count));
  if (count > 0) hasChanged_ = true;
  return taken;
}

void OfflineQueue::Save() {
  hasChanged_ = false;
  kiln::Preferences::SetString(key_, Join(entries_));
  kiln::Preferences::Save();
}

std::string OfflineQueue::Join(const std::deque<std::string>& entries) {
  std::string stored;
  for (const std::string& entry : entries) stored.append(entry).append(kSeparator);
  return stored;
}

std::deque<std::string> OfflineQueue::Split(std::string_view stored) {
  std::deque<std::string> entries;
  const std::string_view separator = kSeparator;
  while (!stored.empty()) {
    const size_t end = stored.find(separator);
    const std::string_view entry = stored.substr(0, end);
    if (!entry.empty()) entries.emplace_back(entry);
    stored = end == std::string_view::npos ? std::string_view() : stored.substr(end + separator.size());
  }
  return entries;
}

}  // namespace plumwick
