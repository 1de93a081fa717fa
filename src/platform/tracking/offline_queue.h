#pragma once

#include <deque>
#include <string>

namespace plumwick {

/// JSON texts that wait for the network, oldest first, kept in one text preference: every entry followed by "+++". A
/// "+" of an entry that holds "+++" is stored as the JSON escape \u002b, which reads back as the same value, so that
/// the entry stays whole; entries are JSON texts, in which a "+" can only stand inside a string.
class OfflineQueue {
 public:
  static constexpr char kSeparator[] = "+++";

  /// Reads what the preference holds at once, so that no save can overwrite it unread.
  OfflineQueue(std::string preferenceKey, size_t capacity);

  /// Drops the oldest entry when the queue is full.
  void Add(std::string json);

  /// Takes up to `count` entries from the front.
  std::deque<std::string> TakeFront(size_t count);

  /// Writes the preference and makes it survive a kill.
  void Save();

  /// Since the last Save.
  bool HasChanged() const { return hasChanged_; }
  bool IsEmpty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  const std::deque<std::string>& Entries() const { return entries_; }

  /// The stored form of `entries`.
  static std::string Join(const std::deque<std::string>& entries);
  static std::deque<std::string> Split(std::string_view stored);

 private:
  std::string key_;
  size_t capacity_;
  std::deque<std::string> entries_;
  bool hasChanged_ = false;
};

}  // namespace plumwick
