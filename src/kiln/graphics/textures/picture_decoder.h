#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kiln {

/// Worker threads for decoding pictures, as many as the machine has cores beside the main thread's, made as work comes.
/// Work runs in the order given. The work of a run is finished before its Engine ends. The work touches no engine
/// object: what it makes is posted to the main thread, or waited for there.
class PictureDecoder {
 public:
  static PictureDecoder& Get();

  PictureDecoder() = default;
  PictureDecoder(const PictureDecoder&) = delete;
  ~PictureDecoder();

  /// Any thread may add work, which must not throw.
  void Add(std::function<void()> work);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wakeUp_;
  std::deque<std::function<void()>> work_;
  size_t idle_ = 0;
  bool isEnding_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kiln
