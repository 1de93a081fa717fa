/*
 * Offers one house interstitial at a time and passes over videos whose files are not cached yet.
 * Current moves the front entry into the offer, and IsReady calls it repeatedly, sending each
 * uncached video through Recycle to the back.
 */
#include "promotion/manager/interstitial_queue.h"

#include "core/g.h"
#include "promotion/wire/promote_log.h"

namespace plumwick {
namespace {

constexpr char kVideo[] = "vid";

}  // namespace

PromoteInterstitialQueue::Entry PromoteInterstitialQueue::Current() {
  const auto takeNext = [&] {
    // Replaces even a dropped entry when the queue is empty, so the offer then becomes none.
    current_ = queue_.empty() ? nullptr : queue_.front();
    if (!queue_.empty()) queue_.pop_front();
  };
  if (!current_ && !queue_.empty()) takeNext();
  if (current_ && current_->willDrop) {
    PromoteLog::Info("INTERSTITIAL: video cache failed, tried 3 times");
    takeNext();
  }
  return current_;
}

bool PromoteInterstitialQueue::IsReady(const VideoCache& videos) {
  // Each pass recycles the video on offer, so the walk ends once it meets an entry recycled in this check.
  for (;;) {
    if (queue_.empty() && !current_) {
      PromoteLog::Info("INTERSTITIAL: count==0  <----{}", G::AD_URL_INTERSITIAL());
      return false;
    }
    if (!Current()) return false;
    if (current_->materialType != kVideo || videos.isCached(*current_)) return true;
    Recycle(videos);
    if (!Current()) return false;
    // With uncached videos A and B, A and then B are recycled; A comes up again already marked,
    // which ends the walk.
    if (current_->isRecycled) {
      for (const Entry& entry : queue_) entry->isRecycled = false;
      PromoteLog::Info("INTERSTITIAL: video not cached");
      return false;
    }
  }
}

void PromoteInterstitialQueue::Recycle(const VideoCache& videos) {
  PromoteLog::Info("INTERSTITIAL: recycle not cached data");
  videos.cache(*current_);
  current_->isRecycled = true;
  queue_.push_back(current_);
  current_ = nullptr;
}

}  // namespace plumwick
