/*
 * Follows one gesture at a time: a press fixes the starting point, and drags and the release are
 * measured from it. Listeners are given the component itself and read the pixel fields from it, so
 * the fields are written before OnTouchBegin, OnMoving and OnTouchEnd are raised.
 */
#include "input/relays/ui_event_delegate.h"

#include "kiln/input/input.h"

namespace plumwick {
namespace {

struct FirstTouch {
  kiln::Vector2 position;
  kiln::Vector2 delta;
};

// The mouse comes with no movement of its own, so under the mouse PixelOffsetPos is (0, 0), while
// the total still grows with the position.
FirstTouch First() {
  const std::span<const kiln::Touch> touches = kiln::Input::Touches();
  if (touches.empty()) return {kiln::Input::MousePosition(), {}};
  return {touches[0].position, touches[0].delta};
}

}  // namespace

void UiEventDelegate::OnPress(bool pressed) {
  if (pressed) {
    PixelTouchBeginPos = PixelLastTouchPos = First().position;
    OnTouchBegin.Raise(this);
  } else {
    Follow();
    OnTouchEnd.Raise(this);
  }
}

// The delta in the message is ignored; the movement is read from the input instead.
void UiEventDelegate::OnDrag(kiln::Vector2 /*delta*/) {
  Follow();
  OnMoving.Raise(this);
}

// The last position is stored before the total, which is worked out from it. After a press at
// (100, 200), a touch now at (130, 180) gives a total of (30, -20).
void UiEventDelegate::Follow() {
  const FirstTouch first = First();
  PixelOffsetPos = first.delta;
  PixelLastTouchPos = first.position;
  PixelTotalOffsetPos = PixelLastTouchPos - PixelTouchBeginPos;
}

void UiEventDelegate::Describe(kiln::Class<UiEventDelegate>& c) {
  c.Event("OnTouchBegin", &UiEventDelegate::OnTouchBegin)
      .Event("OnTouchEnd", &UiEventDelegate::OnTouchEnd)
      .Event("OnMoving", &UiEventDelegate::OnMoving)
      .Event("OnDoubleTouch", &UiEventDelegate::OnDoubleTouch)
      .Event("OnSingleClick", &UiEventDelegate::OnSingleClick)
      .Field("PixelTouchBeginPos", &UiEventDelegate::PixelTouchBeginPos, kSaved | kScript)
      .Field("PixelLastTouchPos", &UiEventDelegate::PixelLastTouchPos, kSaved | kScript)
      .Field("PixelOffsetPos", &UiEventDelegate::PixelOffsetPos, kSaved | kScript)
      .Field("PixelTotalOffsetPos", &UiEventDelegate::PixelTotalOffsetPos, kSaved | kScript)
      .Method("OnPress", &UiEventDelegate::OnPress, kScript | kMessage)
      .Names({"pressed"})
      .Method("OnDrag", &UiEventDelegate::OnDrag, kScript | kMessage)
      .Names({"delta"})
      .Method("OnClick", &UiEventDelegate::OnClick, kScript | kMessage)
      .Method("OnDoubleClick", &UiEventDelegate::OnDoubleClick, kScript | kMessage)
      .Method("RemoveEventFocus", &UiEventDelegate::RemoveEventFocus);
}

KILN_CLASS(UiEventDelegate);

}  // namespace plumwick
