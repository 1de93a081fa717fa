#pragma once

#include <vector>

#include "kiln/input/event_handlers.h"
#include "kiln/system/log.h"

/// Turns touches, the mouse and keys into the events of event_handlers.h, once a frame and before any update. No scene
/// has to place it: it starts with the first canvas or other raycaster.
namespace kiln {
struct Touch;
}

namespace kiln::EventSystem {

/// Whether that pointer's latest ray cast hit anything. A finger still counts in the frame in which it is lifted.
bool IsPointerOverObject(int pointerId = kMousePointer);

/// The pointer by which the events know a touch: a finger's own id, and kMousePointer for the mouse's held button.
int PointerIdOf(const Touch& touch);

/// Everything under a point of the screen, the frontmost first.
std::vector<PointerHit> RaycastAll(const Vector2& screenPoint);

Ref<SceneObject> Selected();

/// Tells the selected object that it no longer is, and then `object`, which may be none, that it is.
void Select(Ref<SceneObject> object);

/// How many pixels a pointer moves from its press before it drags. It grows with the screen's density.
float DragThreshold();

/// Calls a handler's method on each active and enabled component of `object` that has it, in their order:
/// `Send(target, &DragHandler::OnDrag, event)`.
template <class Handler, class Record>
void Send(Ref<SceneObject> object, void (Handler::*method)(Record&), std::type_identity_t<Record>& event) {
  if (!object) return;
  for (const Ref<Component>& component : object->GetComponents<Component>()) {
    auto* handler = dynamic_cast<Handler*>(component.Get());
    if (handler && component->IsActiveAndEnabled()) Guarded([&] { (handler->*method)(event); });
  }
}

/// The nearest object, from `object` upwards, with an active and enabled `Handler`.
template <class Handler>
Ref<SceneObject> FindHandler(Ref<SceneObject> object) {
  for (Ref<Transform> at = object ? &object->GetTransform() : nullptr; at; at = at->Parent()) {
    for (Component* component : at->Object().ComponentSpan()) {
      if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component)) return at->Object();
    }
  }
  return nullptr;
}

}  // namespace kiln::EventSystem
