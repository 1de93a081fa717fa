#include "kiln/system/worker.h"

#include <atomic>
#include <list>
#include <thread>

#include "kiln/system/log.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

struct Workers {
  struct Worker {
    std::atomic<bool> hasEnded = false;
    std::jthread thread;
  };

  /// All are asked before any is waited for.
  ~Workers() {
    for (Worker& worker : all) worker.thread.request_stop();
  }

  std::list<Worker> all;
};

}  // namespace

std::stop_source StartWorker(std::function<void(std::stop_token)> work) {
  auto& all = Service<Workers>().all;
  all.remove_if([](const auto& worker) { return worker.hasEnded.load(); });
  auto& worker = all.emplace_back();
  worker.thread = std::jthread([&hasEnded = worker.hasEnded, work = std::move(work)](std::stop_token stop) {
    Guarded([&] { work(stop); });
    hasEnded = true;
  });
  return worker.thread.get_stop_source();
}

}  // namespace kiln
