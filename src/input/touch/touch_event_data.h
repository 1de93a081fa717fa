#pragma once

#include <memory>

#include "kiln/input/ui_event.h"
#include "kiln/kiln.h"

namespace plumwick {

class TouchEventTrigger;

/// One pointer's positions on the screen and in the world, as a touch trigger last saw them. Handed out by copy, so a
/// callback that changes its copy changes nothing in the trigger.
struct TouchEventData {
  kiln::Vector2 screenPosition;
  kiln::Vector3 worldPosition;
  kiln::Vector2 lastScreenPosition;
  kiln::Vector3 lastWorldPostion;
  kiln::Vector2 deltaOnScreen;
  kiln::Vector3 deltaInWorld;
  kiln::Vector2 touchBeganPositionOnScreen;
  kiln::Vector3 touchBeganPositionInWorld;
  kiln::Vector3 touchBeganOffsetInWorld;  ///< From the object's position at the press to the world point.
  std::shared_ptr<kiln::PointerEvent> pointerEventData;
  kiln::Ref<TouchEventTrigger> trigger;

  static void Describe(kiln::Class<TouchEventData>& c);
};

}  // namespace plumwick
