#pragma once

#include <memory>
#include <vector>

#include "kiln/object/callback.h"

namespace kiln {

class EventBase {
 public:
  EventBase() = default;
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  void Subscribe(std::shared_ptr<Callable> subscriber);

  /// Takes out the latest subscription of this very callback.
  void Remove(const CallbackBase& callback);

  /// Takes out every subscription of `owner`.
  void Remove(Owner owner);

  void Clear();
  bool HasSubscribers() const;
  int SubscriberCount() const;

 protected:
  void RaiseWith(void* const* arguments) const;

 private:
  struct Subscription;
  using Subscriptions = std::vector<std::shared_ptr<Subscription>>;

  /// Never changed in place: a raise walks the list as it was when it began.
  std::shared_ptr<const Subscriptions> subscriptions_;
};

/// Tells its subscribers, in the order in which they came. While it is raised it may be changed or destroyed: someone
/// added is told from the next raise on, and someone removed is not told any more. What a subscriber throws is logged,
/// and the others are still told.
template <class... Args>
class Event : public EventBase {
 public:
  using Subscriber = Callback<void(Args...)>;

  /// The subscription ends by itself when `owner` is destroyed.
  template <class F>
  void Add(Owner owner, F function) {
    Add(Subscriber(owner, std::move(function)));
  }

  void Add(const Subscriber& subscriber) { Subscribe(subscriber.target); }

  void Raise(Args... args) const {
    void* const arguments[] = {const_cast<void*>(static_cast<const void*>(std::addressof(args)))..., nullptr};
    RaiseWith(arguments);
  }
};

}  // namespace kiln
