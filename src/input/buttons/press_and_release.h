#pragma once

#include "input/events/event_trigger_listener.h"

namespace plumwick::Extensions {

/// Makes `object` a press-and-release button: it shrinks to 0.8 when pressed (with `doScale`), grows back to 1 after a
/// release, and then, 0.2 s after the release, calls `onClick` with the object and that release's event. Its resting
/// scale is taken to be 1. A second call replaces the first one's callback; the hub's other subscribers stay.
void OnUpClick(kiln::Ref<kiln::SceneObject> object, EventTriggerListener::VoidDelegate1::Subscriber onClick,
               bool doScale = true);

}  // namespace plumwick::Extensions
