#pragma once

#include <map>

#include "input/touch/touch_event_data.h"

namespace plumwick {

/// Lets one finger move its object and two fingers turn it about its z axis and scale it, from the object's touch
/// trigger, once a frame after the updates. Only a frame in which both fingers moved turns or scales; a third finger is
/// never taken, and its trigger callbacks are broken off so that the two go on.
class MultiFingerGesture : public kiln::Component {
 public:
  using MultiFingerGestureDelegate = kiln::Callback<void()>;

  bool moveEnabled = true;
  bool rotateEnabled = true;
  bool zoomEnabled = true;
  kiln::Vector3 minScale{0.1f};
  kiln::Vector3 maxScale{10};
  MultiFingerGestureDelegate onTransformChanged;

  /// Ignores fingers until every finger held now has lifted.
  void Break() { m_HasBroken = true; }

  static void Describe(kiln::Class<MultiFingerGesture>& c);

 private:
  struct Finger {
    bool moved = false;
    kiln::Vector3 position;
    kiln::Vector3 delta;
  };

  static constexpr size_t kMostFingers = 2;

  void OnCreate() override;
  void OnLateUpdate() override;

  void Began(const TouchEventData& data);
  void Moved(const TouchEventData& data);
  void Ended(const TouchEventData& data);
  void Pinch();

  std::map<int, Finger> m_FingerData;
  bool m_HasBroken = false;
};

}  // namespace plumwick
