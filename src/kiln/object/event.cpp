/*
 * Keeps an event's subscribers in a shared list that is replaced when one is added, while removal
 * empties the shared entries in place. A raise holds the list it began with, so it misses
 * additions but sees removals.
 */
#include "kiln/object/event.h"

#include <algorithm>

#include "kiln/system/log.h"

namespace kiln {

struct EventBase::Subscription {
  bool IsLive() const { return subscriber && subscriber->IsLive(); }

  /// Emptied on removal, which a raise under way then sees.
  std::shared_ptr<Callable> subscriber;
};

void EventBase::Subscribe(std::shared_ptr<Callable> subscriber) {
  if (!subscriber) return;
  Subscriptions live = subscriptions_ ? *subscriptions_ : Subscriptions();
  // Emptied and ended entries are dropped here; the other methods just pass over them.
  std::erase_if(live, [](const auto& subscription) { return !subscription->IsLive(); });
  live.push_back(std::make_shared<Subscription>(Subscription{std::move(subscriber)}));
  subscriptions_ = std::make_shared<const Subscriptions>(std::move(live));
}

void EventBase::Remove(const CallbackBase& callback) {
  const auto list = subscriptions_;
  if (!list || !callback.target) return;
  // Searched from the back: with A, B, A subscribed, removing A takes the last one.
  const auto latest = std::find_if(list->rbegin(), list->rend(), [&](const auto& subscription) {
    return subscription->IsLive() && subscription->subscriber->Identity() == callback.target->Identity();
  });
  if (latest != list->rend()) (*latest)->subscriber.reset();
}

void EventBase::Remove(Owner owner) {
  const auto list = subscriptions_;
  // An unset owner would match the subscriptions that have no owner.
  if (!list || !owner.handle.WasSet()) return;
  for (const auto& subscription : *list) {
    auto& subscriber = subscription->subscriber;
    if (subscriber && subscriber->owner.handle.Id() == owner.handle.Id()) subscriber.reset();
  }
}

void EventBase::Clear() {
  if (const auto list = std::exchange(subscriptions_, nullptr)) {
    // A raise under way still holds the old list, so dropping it is not enough to silence the
    // subscribers.
    for (const auto& subscription : *list) subscription->subscriber.reset();
  }
}

bool EventBase::HasSubscribers() const {
  return subscriptions_ && std::ranges::any_of(*subscriptions_, &Subscription::IsLive);
}

int EventBase::SubscriberCount() const {
  return subscriptions_ ? static_cast<int>(std::ranges::count_if(*subscriptions_, &Subscription::IsLive)) : 0;
}

void EventBase::RaiseWith(void* const* arguments) const {
  const auto list = subscriptions_;
  if (!list) return;
  for (const auto& subscription : *list) {
    if (!subscription->IsLive()) continue;
    // Keeps the callable alive while it runs, even if it removes itself.
    const std::shared_ptr<Callable> running = subscription->subscriber;
    Guarded([&] { running->Invoke(arguments, nullptr); });
  }
}

}  // namespace kiln
