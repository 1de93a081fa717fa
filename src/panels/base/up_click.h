#pragma once

#include "input/events/event_trigger_listener.h"

namespace plumwick::Extensions {

/// The name of the tweens that a press-and-release button plays.
inline constexpr char kPressTweenName[] = "common_button_rotate";

using UpClickCallback = kiln::Callback<void(kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>)>;

/// Makes `go` a press-and-release button: a press shrinks it (when `doScale`), a release of the pointer that pressed
/// it, wherever that is, brings it back and then calls `onClick`. A second call replaces the first's handlers.
void OnUpClick(kiln::Ref<kiln::SceneObject> go, UpClickCallback onClick, bool doScale = true);

}  // namespace plumwick::Extensions
