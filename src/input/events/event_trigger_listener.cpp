/*
 * Holds what the framework's listener adds to the shared PointerHub, and registers both builds.
 */
#include "input/events/event_trigger_listener.h"

#include "kiln/ui/graphic.h"

namespace plumwick {

// Clearing also drops handlers that other code added to these two events.
void EventTriggerListener::SetCommonClick(VoidDelegate1::Subscriber onPointDown, VoidDelegate1::Subscriber onPointUp) {
  OnDown.Clear();
  OnUp.Clear();
  if (onPointDown) OnDown.Add(onPointDown);
  if (onPointUp) OnUp.Add(onPointUp);
}

// Looks for this build alone, so a ToolkitEventTriggerListener on the same object stays.
void EventTriggerListener::Remove(kiln::Ref<kiln::SceneObject> object) {
  if (!object) return;
  if (const kiln::Ref<EventTriggerListener> listener = object->GetComponent<EventTriggerListener>())
    listener->Destroy();
}

void EventTriggerListener::Remove(kiln::Ref<kiln::Graphic> graphic) {
  if (graphic) Remove(&graphic->Object());
}

void EventTriggerListener::Describe(kiln::Class<EventTriggerListener>& c) { DescribeHub(c); }

KILN_CLASS(EventTriggerListener);
KILN_CLASS(ToolkitEventTriggerListener);

}  // namespace plumwick
