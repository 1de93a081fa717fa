#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Sends on every UI event it is told of, with the same record, to each component of `target` that handles that kind.
/// The target always hears the end of a drag that it heard begin: when it goes inactive, or this relay is disabled, it
/// is told then. A chain of relays that leads back to one already forwarding stops there.
class ForwardEvent : public kiln::Component,
                     public kiln::PointerEnterHandler,
                     public kiln::PointerExitHandler,
                     public kiln::DragHandler,
                     public kiln::DropHandler,
                     public kiln::PointerDownHandler,
                     public kiln::PointerUpHandler,
                     public kiln::PointerClickHandler,
                     public kiln::SelectHandler,
                     public kiln::DeselectHandler,
                     public kiln::ScrollHandler,
                     public kiln::MoveHandler,
                     public kiln::UpdateSelectedHandler,
                     public kiln::InitializePotentialDragHandler,
                     public kiln::BeginDragHandler,
                     public kiln::EndDragHandler,
                     public kiln::SubmitHandler,
                     public kiln::CancelHandler {
 public:
  kiln::Ref<kiln::SceneObject> target;
  /// Every kind, whatever the switches say.
  bool forwardAll = true;
  bool onPointerEnter = false, onPointerExit = false, onDrag = false, onDrop = false, onPointerDown = false,
       onPointerUp = false, onPointerClick = false, onSelect = false, onDeselect = false, onScroll = false,
       onMove = false, onUpdateSelected = false, onInitializePotentialDrag = false, onBeginDrag = false,
       onEndDrag = false, onSubmit = false, onCancel = false;

  void OnPointerEnter(kiln::PointerEvent& event) override;
  void OnPointerExit(kiln::PointerEvent& event) override;
  void OnDrag(kiln::PointerEvent& event) override;
  void OnDrop(kiln::PointerEvent& event) override;
  void OnPointerDown(kiln::PointerEvent& event) override;
  void OnPointerUp(kiln::PointerEvent& event) override;
  void OnPointerClick(kiln::PointerEvent& event) override;
  void OnSelect(kiln::UiEvent& event) override;
  void OnDeselect(kiln::UiEvent& event) override;
  void OnScroll(kiln::PointerEvent& event) override;
  void OnMove(kiln::MoveEvent& event) override;
  void OnUpdateSelected(kiln::UiEvent& event) override;
  void OnInitializePotentialDrag(kiln::PointerEvent& event) override;
  void OnBeginDrag(kiln::PointerEvent& event) override;
  void OnEndDrag(kiln::PointerEvent& event) override;
  void OnSubmit(kiln::UiEvent& event) override;
  void OnCancel(kiln::UiEvent& event) override;

  static void Describe(kiln::Class<ForwardEvent>& c);

 private:
  void OnDisable() override;

  template <class Handler, class Record>
  void Forward(bool ForwardEvent::*kind, void (Handler::*method)(Record&), Record& event);

  bool m_DragEnabled = false;
  std::shared_ptr<kiln::PointerEvent> m_DragEventData;
};

}  // namespace plumwick
