#pragma once

#include "input/events/scene_event.h"
#include "kiln/input/event_handlers.h"
#include "kiln/kiln.h"

namespace kiln {
class Graphic;
}

namespace plumwick {

/// Turns the pointer events that reach one object into events that code elsewhere subscribes to. Every pointer and
/// every button passes, interactable or not; since it handles drags, a listener on a child of a scroll view takes the
/// drags that would reach the scroll view. Ask for one with Get, which adds it on first use.
///
/// Two builds share this behaviour as separate types, so an object can carry one of each: `EventTriggerListener`, the
/// framework's, and `ToolkitEventTriggerListener`, the sub-games'.
template <class Self>
class PointerHub : public kiln::Component,
                   public kiln::PointerClickHandler,
                   public kiln::PointerDownHandler,
                   public kiln::PointerEnterHandler,
                   public kiln::DragHandler,
                   public kiln::EndDragHandler,
                   public kiln::BeginDragHandler,
                   public kiln::InitializePotentialDragHandler,
                   public kiln::PointerExitHandler,
                   public kiln::PointerUpHandler {
 public:
  /// The listener's own object, and the pointer's event.
  using VoidDelegate1 = kiln::Event<kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>>;

  VoidDelegate1 OnClick, OnDown, OnEnter, OnExit, OnUp, OnDragging, OnBeginDragging, OnEndDragging,
      OnInitializePotentialDragging;

  /// Raised at a click after OnClick, also when OnClick has nobody.
  std::shared_ptr<SceneEvent> OnKilnClick;

  /// The object's listener, added with an empty OnKilnClick when it has none.
  static kiln::Ref<Self> Get(kiln::Ref<kiln::SceneObject> object) {
    if (const kiln::Ref<Self> existing = object->template GetComponent<Self>()) return existing;
    return object->template AddComponent<Self>(
        [](Self& listener) { listener.OnKilnClick = std::make_shared<SceneEvent>(); });
  }

  void OnPointerClick(kiln::PointerEvent& event) override {
    Tell(OnClick, event);
    if (OnKilnClick) OnKilnClick->Invoke();
  }
  void OnPointerDown(kiln::PointerEvent& event) override { Tell(OnDown, event); }
  void OnPointerEnter(kiln::PointerEvent& event) override { Tell(OnEnter, event); }
  void OnDrag(kiln::PointerEvent& event) override { Tell(OnDragging, event); }
  void OnEndDrag(kiln::PointerEvent& event) override { Tell(OnEndDragging, event); }
  void OnBeginDrag(kiln::PointerEvent& event) override { Tell(OnBeginDragging, event); }
  void OnInitializePotentialDrag(kiln::PointerEvent& event) override { Tell(OnInitializePotentialDragging, event); }
  void OnPointerExit(kiln::PointerEvent& event) override { Tell(OnExit, event); }
  void OnPointerUp(kiln::PointerEvent& event) override { Tell(OnUp, event); }

 protected:
  /// Scripts reach neither build: code subscribes to the events, and a scene may only list OnKilnClick's calls.
  static kiln::Class<Self>& DescribeHub(kiln::Class<Self>& c) {
    return c.Field("OnKilnClick", &Self::OnKilnClick, kSaved);
  }

 private:
  void Tell(const VoidDelegate1& event, kiln::PointerEvent& pointer) {
    if (event.HasSubscribers()) event.Raise(&Object(), pointer.Shared());
  }
};

/// The framework's build, for the panels, the promotion and the core's helpers.
class EventTriggerListener : public PointerHub<EventTriggerListener> {
 public:
  /// Makes `onPointDown` and `onPointUp` the only subscribers of OnDown and OnUp; none empties them.
  void SetCommonClick(VoidDelegate1::Subscriber onPointDown, VoidDelegate1::Subscriber onPointUp);

  /// Destroys the listener of the object, or of the graphic's object, at the end of the frame.
  static void Remove(kiln::Ref<kiln::SceneObject> object);
  static void Remove(kiln::Ref<kiln::Graphic> graphic);

  static void Describe(kiln::Class<EventTriggerListener>& c);
};

/// The sub-games' build.
class ToolkitEventTriggerListener : public PointerHub<ToolkitEventTriggerListener> {
 public:
  static void Describe(kiln::Class<ToolkitEventTriggerListener>& c) { DescribeHub(c); }
};

}  // namespace plumwick
