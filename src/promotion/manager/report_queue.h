#pragma once

#include "platform/tracking/offline_queue.h"

namespace plumwick {

/// The promotion's report events, as JSON texts, kept in the text preference MORE_GAME_REPORT_EVENT in the stored form
/// of the tracker's offline queue. The stored queue is read before anything can be queued or stored, and an event
/// leaves it only once the server has taken it.
namespace PromoteReportQueue {

inline constexpr char MORE_GAME_REPORT_EVENT[] = "MORE_GAME_REPORT_EVENT";
inline constexpr size_t SaveMaxNum = 2000;

/// Reads the stored queue on first use in a run, or after Clear.
OfflineQueue& Queue();

/// Drops the oldest when the queue is full.
void Add(std::string json);

/// Stores it and makes it survive a kill.
void Save();

/// Forgets what is in memory; the next use reads the preference again.
void Clear();

}  // namespace PromoteReportQueue
}  // namespace plumwick
