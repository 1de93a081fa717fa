#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "promotion/wire/interstitial_records.h"

namespace plumwick {

/// The house interstitials that wait to be offered, oldest first, and the one on offer, which is taken off the queue
/// lazily. A video is ready only once its file is cached; until then each readiness check puts it back behind the
/// others, walking the queue at most once.
class PromoteInterstitialQueue {
 public:
  using Entry = std::shared_ptr<InterstitialDataModel>;

  /// Whether an entry's video is in the cache, and the call that tries to cache it.
  struct VideoCache {
    std::function<bool(const InterstitialDataModel&)> isCached;
    std::function<void(InterstitialDataModel&)> cache;
  };

  void Add(Entry entry) { queue_.push_back(std::move(entry)); }

  /// Waiting, without the one on offer.
  size_t Count() const { return queue_.size(); }

  /// The one on offer, after taking the oldest when there is none. An entry marked willDrop is thrown away in favour
  /// of the next, one a read.
  Entry Current();
  void ClearCurrent() { current_ = nullptr; }

  bool IsReady(const VideoCache& videos);

 private:
  void Recycle(const VideoCache& videos);

  std::deque<Entry> queue_;
  Entry current_;
};

}  // namespace plumwick
