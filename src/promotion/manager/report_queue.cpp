/*
 * Holds one offline queue in a service shared by the functions here: the first call that needs it
 * builds it, and after Clear the next call builds it anew.
 */
#include "promotion/manager/report_queue.h"

#include <optional>

#include "kiln/system/service.h"

namespace plumwick::PromoteReportQueue {
namespace {

struct State {
  std::optional<OfflineQueue> queue;
};

}  // namespace

OfflineQueue& Queue() {
  std::optional<OfflineQueue>& queue = kiln::Service<State>().queue;
  if (!queue) queue.emplace(MORE_GAME_REPORT_EVENT, SaveMaxNum);
  return *queue;
}

void Add(std::string json) { Queue().Add(std::move(json)); }

void Save() { Queue().Save(); }

void Clear() { kiln::Service<State>().queue.reset(); }

}  // namespace plumwick::PromoteReportQueue
