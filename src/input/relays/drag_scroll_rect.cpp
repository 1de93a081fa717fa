/*
 * Passes the drag callbacks it receives straight on to `scrollRect`, with a flag that one failed
 * step clears for the rest of the gesture.
 */
#include "input/relays/drag_scroll_rect.h"

#include "kiln/reflect/class.h"

namespace plumwick {

void DragScrollRect::OnCreate() {
  if (!scrollRect) scrollRect = Object().GetComponentInParent<kiln::ScrollView>();
}

void DragScrollRect::OnBeginDrag(kiln::PointerEvent& event) {
  m_DragEnabled = true;
  if (scrollRect) scrollRect->OnBeginDrag(event);
}

void DragScrollRect::OnDrag(kiln::PointerEvent& event) {
  if (!m_DragEnabled) return;
  if (!scrollRect || !scrollRect->IsActiveAndEnabled() || !IsActiveAndEnabled()) {
    // Stays false until the next OnBeginDrag, so a view that is switched off and on again in
    // mid-drag does not start moving again.
    m_DragEnabled = false;
    return;
  }
  scrollRect->OnDrag(event);
}

void DragScrollRect::OnEndDrag(kiln::PointerEvent& event) {
  if (scrollRect) scrollRect->OnEndDrag(event);
}

void DragScrollRect::Describe(kiln::Class<DragScrollRect>& c) {
  c.Field("scrollRect", &DragScrollRect::scrollRect, kSaved | kScript);
}

KILN_CLASS(DragScrollRect);

}  // namespace plumwick
