#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/ui/controls/scroll_view.h"

namespace plumwick {

/// Lets a drag that starts on a child, such as a button in a list, scroll the scroll view above it. The end of a drag
/// always reaches the scroll view, even when the steps stopped because it went inactive.
class DragScrollRect : public kiln::Component,
                       public kiln::BeginDragHandler,
                       public kiln::DragHandler,
                       public kiln::EndDragHandler {
 public:
  /// None takes the nearest on its object or above.
  kiln::Ref<kiln::ScrollView> scrollRect;

  void OnBeginDrag(kiln::PointerEvent& event) override;
  void OnDrag(kiln::PointerEvent& event) override;
  void OnEndDrag(kiln::PointerEvent& event) override;

  static void Describe(kiln::Class<DragScrollRect>& c);

 private:
  void OnCreate() override;

  bool m_DragEnabled = true;
};

}  // namespace plumwick
