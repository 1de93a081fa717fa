/*
 * Queues work from any thread under a mutex for the main thread, which is whichever thread called
 * ClaimMainThread.
 */
#include "kiln/system/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

#include "kiln/system/log.h"

namespace kiln {
namespace {

thread_local bool isMainThread = false;

constinit std::mutex mutex;
constinit std::vector<std::function<void()>> posted;

std::vector<std::function<void()>> TakePosted() {
  const std::lock_guard lock(mutex);
  // Emptied under the lock but run outside it, so work may post more without a deadlock; that
  // waits for the next run.
  return std::exchange(posted, {});
}

}  // namespace

bool IsMainThread() { return isMainThread; }

void PostToMainThread(std::function<void()> work) {
  const std::lock_guard lock(mutex);
  posted.push_back(std::move(work));
}

void detail::ClaimMainThread() { isMainThread = true; }

void detail::RunPostedWork() {
  for (const auto& work : TakePosted()) Guarded(work);
}

void detail::DropPostedWork() { TakePosted(); }

}  // namespace kiln
