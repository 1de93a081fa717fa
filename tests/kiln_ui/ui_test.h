#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/input/event_system.h"
#include "kiln/input/input.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/ui_rect.h"
#include "support/engine_test.h"

namespace test {

/// An overlay canvas over the headless screen of 1280 x 720, and a finger to press it with.
class UiTest : public EngineTest {
 protected:
  UiTest();

  /// A child of `parent` (the canvas when none), of `size`, with its pivot at `position` from the parent's centre.
  kiln::Ref<kiln::SceneObject> Box(const std::string& name, kiln::Vector2 position, kiln::Vector2 size,
                                   kiln::Ref<kiln::SceneObject> parent = nullptr);

  // Each feeds the finger and runs a frame.
  void Press(kiln::Vector2 at);
  void MoveTo(kiln::Vector2 at);
  void Release();
  void Tap(kiln::Vector2 at);

  /// Presses, moves in steps of a frame each, and lets go.
  void Swipe(kiln::Vector2 from, kiln::Vector2 to, int steps);

  kiln::Ref<kiln::SceneObject> canvasObject;
  kiln::Ref<kiln::Canvas> canvas;

 private:
  kiln::Vector2 finger_;
};

/// Writes down each of the seventeen events that reaches its object, as "kind object".
class EventRecorder : public kiln::Component,
                      public kiln::PointerEnterHandler,
                      public kiln::PointerExitHandler,
                      public kiln::PointerDownHandler,
                      public kiln::PointerUpHandler,
                      public kiln::PointerClickHandler,
                      public kiln::InitializePotentialDragHandler,
                      public kiln::BeginDragHandler,
                      public kiln::DragHandler,
                      public kiln::EndDragHandler,
                      public kiln::DropHandler,
                      public kiln::ScrollHandler,
                      public kiln::SelectHandler,
                      public kiln::DeselectHandler,
                      public kiln::UpdateSelectedHandler,
                      public kiln::MoveHandler,
                      public kiln::SubmitHandler,
                      public kiln::CancelHandler {
 public:
  void OnPointerEnter(kiln::PointerEvent&) override { Note("enter"); }
  void OnPointerExit(kiln::PointerEvent&) override { Note("exit"); }
  void OnPointerDown(kiln::PointerEvent&) override { Note("down"); }
  void OnPointerUp(kiln::PointerEvent&) override { Note("up"); }
  void OnPointerClick(kiln::PointerEvent&) override { Note("click"); }
  void OnInitializePotentialDrag(kiln::PointerEvent&) override { Note("potential"); }
  void OnBeginDrag(kiln::PointerEvent&) override { Note("begin"); }
  void OnDrag(kiln::PointerEvent&) override { Note("drag"); }
  void OnEndDrag(kiln::PointerEvent&) override { Note("end"); }
  void OnDrop(kiln::PointerEvent&) override { Note("drop"); }
  void OnScroll(kiln::PointerEvent&) override { Note("scroll"); }
  void OnSelect(kiln::UiEvent&) override { Note("select"); }
  void OnDeselect(kiln::UiEvent&) override { Note("deselect"); }
  void OnUpdateSelected(kiln::UiEvent&) override {
    if (notesUpdates) Note("update");
  }
  void OnMove(kiln::MoveEvent& event) override {
    Note(event.direction == kiln::MoveDirection::kLeft ? "left" : "move");
  }
  void OnSubmit(kiln::UiEvent&) override { Note("submit"); }
  void OnCancel(kiln::UiEvent&) override { Note("cancel"); }

  static void Describe(kiln::Class<EventRecorder>& c);

  /// Everything the recorders have written since the last call, joined by commas.
  static std::string Take();

  bool notesUpdates = false;

 private:
  void Note(const std::string& kind);
};

}  // namespace test
