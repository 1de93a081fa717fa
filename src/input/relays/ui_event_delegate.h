#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Turns the messages "OnPress", "OnDrag", "OnClick" and "OnDoubleClick", which a scene's input relay sends to its
/// object, into events that carry the first touch's pixels. With no touch down, the mouse stands in for it.
class UiEventDelegate : public kiln::Component {
 public:
  using EventParams = kiln::Event<kiln::Ref<UiEventDelegate>>;

  EventParams OnTouchBegin, OnTouchEnd, OnMoving, OnDoubleTouch, OnSingleClick;

  kiln::Vector2 PixelTouchBeginPos;
  kiln::Vector2 PixelLastTouchPos;
  /// The first touch's movement since the last frame, at the latest drag or release.
  kiln::Vector2 PixelOffsetPos;
  /// From the press to the latest drag or release. A press leaves it as the last gesture left it.
  kiln::Vector2 PixelTotalOffsetPos;

  void OnPress(bool pressed);
  void OnDrag(kiln::Vector2 delta);
  void OnClick() { OnSingleClick.Raise(this); }
  void OnDoubleClick() { OnDoubleTouch.Raise(this); }
  void RemoveEventFocus() {}

  static void Describe(kiln::Class<UiEventDelegate>& c);

 private:
  void Follow();
};

}  // namespace plumwick
