/*
 * The handlers pass their record to Forward, each naming its own switch and the handler method to
 * call on the target, so the decision to send is made in one place. The drag handlers also keep a
 * flag and the latest pointer record, because a drag may have to end before the user lets go:
 * OnDrag ends it when the target goes inactive, OnDisable when the relay itself is switched off.
 * The set of running relays is shared through a service, so it covers a whole chain of relays and
 * not just one.
 */
#include "input/relays/forward_event.h"

#include <set>

#include "kiln/input/event_system.h"

namespace plumwick {
namespace {

/// The relays that are forwarding now, so that a chain back to one of them ends.
struct Forwarding {
  std::set<const ForwardEvent*> running;
};

}  // namespace

// `kind` is the switch that lets the event through when forwardAll is off, and `method` tells Send
// which handler interface to look for and what to call on it. One body can so serve every kind of
// event. Record is deduced from both `method` and `event`, so a handler paired with the wrong
// record type does not compile.
template <class Handler, class Record>
void ForwardEvent::Forward(bool ForwardEvent::*kind, void (Handler::*method)(Record&), Record& event) {
  if (!forwardAll && !(this->*kind)) return;
  if (!target) return;
  std::set<const ForwardEvent*>& running = kiln::Service<Forwarding>().running;
  // insert gives false when this relay is already in the set. If A targets B and B targets A, an
  // event given to A goes to B, comes back to A and ends here; without the test the two would call
  // each other until the stack ran out. The set holds relays, not kinds, so an event of another
  // kind that arrives during the send stops here too.
  if (!running.insert(this).second) return;
  // The relay has to leave the set on both ways out. The set outlives this call, so an entry left
  // behind by an exception would make the relay drop its later events.
  try {
    kiln::EventSystem::Send(target, method, event);
  } catch (...) {
    running.erase(this);
    throw;
  }
  running.erase(this);
}

void ForwardEvent::OnPointerEnter(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onPointerEnter, &kiln::PointerEnterHandler::OnPointerEnter, event);
}
void ForwardEvent::OnPointerExit(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onPointerExit, &kiln::PointerExitHandler::OnPointerExit, event);
}
void ForwardEvent::OnDrop(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onDrop, &kiln::DropHandler::OnDrop, event);
}
void ForwardEvent::OnPointerDown(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onPointerDown, &kiln::PointerDownHandler::OnPointerDown, event);
}
void ForwardEvent::OnPointerUp(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onPointerUp, &kiln::PointerUpHandler::OnPointerUp, event);
}
void ForwardEvent::OnPointerClick(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onPointerClick, &kiln::PointerClickHandler::OnPointerClick, event);
}
void ForwardEvent::OnSelect(kiln::UiEvent& event) {
  Forward(&ForwardEvent::onSelect, &kiln::SelectHandler::OnSelect, event);
}
void ForwardEvent::OnDeselect(kiln::UiEvent& event) {
  Forward(&ForwardEvent::onDeselect, &kiln::DeselectHandler::OnDeselect, event);
}
void ForwardEvent::OnScroll(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onScroll, &kiln::ScrollHandler::OnScroll, event);
}
void ForwardEvent::OnMove(kiln::MoveEvent& event) { Forward(&ForwardEvent::onMove, &kiln::MoveHandler::OnMove, event); }
void ForwardEvent::OnUpdateSelected(kiln::UiEvent& event) {
  Forward(&ForwardEvent::onUpdateSelected, &kiln::UpdateSelectedHandler::OnUpdateSelected, event);
}
void ForwardEvent::OnInitializePotentialDrag(kiln::PointerEvent& event) {
  Forward(&ForwardEvent::onInitializePotentialDrag, &kiln::InitializePotentialDragHandler::OnInitializePotentialDrag,
          event);
}
void ForwardEvent::OnSubmit(kiln::UiEvent& event) {
  Forward(&ForwardEvent::onSubmit, &kiln::SubmitHandler::OnSubmit, event);
}
void ForwardEvent::OnCancel(kiln::UiEvent& event) {
  Forward(&ForwardEvent::onCancel, &kiln::CancelHandler::OnCancel, event);
}

// The flag follows the gesture and not the switches: it is set even when Forward then holds the
// event back.
void ForwardEvent::OnBeginDrag(kiln::PointerEvent& event) {
  m_DragEnabled = true;
  m_DragEventData = event.Shared();
  Forward(&ForwardEvent::onBeginDrag, &kiln::BeginDragHandler::OnBeginDrag, event);
}

void ForwardEvent::OnDrag(kiln::PointerEvent& event) {
  // OnDisable gets no event of its own, so the newest record is kept here for it to send.
  m_DragEventData = event.Shared();
  // After an early end, the remaining steps of the same gesture stop here.
  if (!m_DragEnabled) return;
  // The drag is ended from here as soon as either side can no longer take part. With an empty
  // `target`, OnEndDrag only updates the relay's own state, since Forward returns before it sends.
  if (!target || !target->IsActiveSelf() || !IsActiveAndEnabled()) {
    m_DragEnabled = false;
    OnEndDrag(event);
    return;
  }
  Forward(&ForwardEvent::onDrag, &kiln::DragHandler::OnDrag, event);
}

// Runs for the user's release and also for the early ends made by OnDrag and OnDisable. The flag
// is cleared before the send, so if the target reacts by disabling this relay, OnDisable finds no
// drag left to end.
void ForwardEvent::OnEndDrag(kiln::PointerEvent& event) {
  m_DragEnabled = false;
  m_DragEventData = event.Shared();
  Forward(&ForwardEvent::onEndDrag, &kiln::EndDragHandler::OnEndDrag, event);
}

// Outside a drag the flag is false, as after an ordinary release, and disabling sends nothing.
void ForwardEvent::OnDisable() {
  if (!m_DragEnabled) return;
  m_DragEnabled = false;
  // The local pointer keeps the record alive for the whole call: OnEndDrag takes it by reference
  // and assigns m_DragEventData while still using it.
  if (const std::shared_ptr<kiln::PointerEvent> last = m_DragEventData) OnEndDrag(*last);
}

// A new kind of event needs two entries here, a Field for its switch and a Method for its handler.
// Their names differ only in the case of the first letter, as in `onDrag` and `OnDrag`.
void ForwardEvent::Describe(kiln::Class<ForwardEvent>& c) {
  c.Field("target", &ForwardEvent::target, kSaved | kScript)
      .Field("forwardAll", &ForwardEvent::forwardAll, kSaved | kScript)
      .Field("onPointerEnter", &ForwardEvent::onPointerEnter, kSaved | kScript)
      .Field("onPointerExit", &ForwardEvent::onPointerExit, kSaved | kScript)
      .Field("onDrag", &ForwardEvent::onDrag, kSaved | kScript)
      .Field("onDrop", &ForwardEvent::onDrop, kSaved | kScript)
      .Field("onPointerDown", &ForwardEvent::onPointerDown, kSaved | kScript)
      .Field("onPointerUp", &ForwardEvent::onPointerUp, kSaved | kScript)
      .Field("onPointerClick", &ForwardEvent::onPointerClick, kSaved | kScript)
      .Field("onSelect", &ForwardEvent::onSelect, kSaved | kScript)
      .Field("onDeselect", &ForwardEvent::onDeselect, kSaved | kScript)
      .Field("onScroll", &ForwardEvent::onScroll, kSaved | kScript)
      .Field("onMove", &ForwardEvent::onMove, kSaved | kScript)
      .Field("onUpdateSelected", &ForwardEvent::onUpdateSelected, kSaved | kScript)
      .Field("onInitializePotentialDrag", &ForwardEvent::onInitializePotentialDrag, kSaved | kScript)
      .Field("onBeginDrag", &ForwardEvent::onBeginDrag, kSaved | kScript)
      .Field("onEndDrag", &ForwardEvent::onEndDrag, kSaved | kScript)
      .Field("onSubmit", &ForwardEvent::onSubmit, kSaved | kScript)
      .Field("onCancel", &ForwardEvent::onCancel, kSaved | kScript)
      .Method("OnPointerEnter", &ForwardEvent::OnPointerEnter)
      .Names({"event"})
      .Method("OnPointerExit", &ForwardEvent::OnPointerExit)
      .Names({"event"})
      .Method("OnDrag", &ForwardEvent::OnDrag)
      .Names({"event"})
      .Method("OnDrop", &ForwardEvent::OnDrop)
      .Names({"event"})
      .Method("OnPointerDown", &ForwardEvent::OnPointerDown)
      .Names({"event"})
      .Method("OnPointerUp", &ForwardEvent::OnPointerUp)
      .Names({"event"})
      .Method("OnPointerClick", &ForwardEvent::OnPointerClick)
      .Names({"event"})
      .Method("OnSelect", &ForwardEvent::OnSelect)
      .Names({"event"})
      .Method("OnDeselect", &ForwardEvent::OnDeselect)
      .Names({"event"})
      .Method("OnScroll", &ForwardEvent::OnScroll)
      .Names({"event"})
      .Method("OnMove", &ForwardEvent::OnMove)
      .Names({"event"})
      .Method("OnUpdateSelected", &ForwardEvent::OnUpdateSelected)
      .Names({"event"})
      .Method("OnInitializePotentialDrag", &ForwardEvent::OnInitializePotentialDrag)
      .Names({"event"})
      .Method("OnBeginDrag", &ForwardEvent::OnBeginDrag)
      .Names({"event"})
      .Method("OnEndDrag", &ForwardEvent::OnEndDrag)
      .Names({"event"})
      .Method("OnSubmit", &ForwardEvent::OnSubmit)
      .Names({"event"})
      .Method("OnCancel", &ForwardEvent::OnCancel)
      .Names({"event"});
}

KILN_CLASS(ForwardEvent);

}  // namespace plumwick
