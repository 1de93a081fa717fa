/*
 * Runs queued work on threads that are started as work arrives and joined when the service ends.
 */
#include "kiln/graphics/textures/picture_decoder.h"

#include "kiln/system/service.h"

namespace kiln {
namespace {

/// The main thread has a core of its own; the rest may decode.
size_t ThreadsToSpare() {
  // The count may be reported as 0 when unknown, which still gives one thread; 8 cores give 7.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 2 ? cores - 1 : 1;
}

}  // namespace

PictureDecoder& PictureDecoder::Get() { return Service<PictureDecoder>(); }

PictureDecoder::~PictureDecoder() {
  {
    const std::lock_guard lock(mutex_);
    isEnding_ = true;
  }
  wakeUp_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PictureDecoder::Add(std::function<void()> work) {
  {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    // A thread is added only when work outnumbers the waiting threads: two pieces and one idle
    // thread start another.
    if (idle_ < work_.size() && threads_.size() < ThreadsToSpare()) threads_.emplace_back([this] { Serve(); });
  }
  wakeUp_.notify_one();
}

void PictureDecoder::Serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_;
    wakeUp_.wait(lock, [this] { return isEnding_ || !work_.empty(); });
    --idle_;
    // Reached without work only at the end, so what is still queued is done first.
    if (work_.empty()) return;
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    lock.unlock();
    work();
    lock.lock();
  }
}

}  // namespace kiln
