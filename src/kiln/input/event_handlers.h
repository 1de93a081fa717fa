#pragma once

#include "kiln/input/ui_event.h"

// A component hears of an event by deriving from its handler. Only one that is active and enabled is told. What a
// handler throws is logged, and it may destroy anything.
namespace kiln {

/// Enter and exit go to the object under the pointer and to every object above it in the tree.
struct PointerEnterHandler {
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEvent& event) = 0;
};

struct PointerExitHandler {
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEvent& event) = 0;
};

/// Goes to the nearest object, from the one that was hit upwards, that handles presses; failing that, the nearest one
/// that handles clicks takes the press.
struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEvent& event) = 0;
};

/// Goes to the object that took the press, wherever the pointer is.
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEvent& event) = 0;
};

/// Follows a release over the object that handled clicks at the press, unless another object took a drag meanwhile.
struct PointerClickHandler {
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEvent& event) = 0;
};

/// These four go to the nearest object, from the one that was pressed upwards, that has a DragHandler.
struct InitializePotentialDragHandler {
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEvent& event) = 0;
};

struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEvent& event) = 0;
};

struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEvent& event) = 0;
};

struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEvent& event) = 0;
};

/// Goes to the nearest handler under the pointer when a drag ends, before the end of the drag.
struct DropHandler {
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEvent& event) = 0;
};

/// The mouse wheel; goes to the nearest handler under the pointer.
struct ScrollHandler {
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEvent& event) = 0;
};

/// A press selects the nearest object with a SelectHandler, or nothing. The rest go to the selected object.
struct SelectHandler {
  virtual ~SelectHandler() = default;
  virtual void OnSelect(UiEvent& event) = 0;
};

struct DeselectHandler {
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(UiEvent& event) = 0;
};

/// Every frame.
struct UpdateSelectedHandler {
  virtual ~UpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(UiEvent& event) = 0;
};

struct MoveHandler {
  virtual ~MoveHandler() = default;
  virtual void OnMove(MoveEvent& event) = 0;
};

struct SubmitHandler {
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit(UiEvent& event) = 0;
};

struct CancelHandler {
  virtual ~CancelHandler() = default;
  virtual void OnCancel(UiEvent& event) = 0;
};

}  // namespace kiln
