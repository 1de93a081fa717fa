/*
 * Registers one pointer's touch record with the engine, field by field, including the shared
 * pointer event and the reference back to the trigger that filled it.
 */
#include "input/touch/touch_event_data.h"

#include "input/touch/touch_event_trigger.h"

namespace plumwick {

void TouchEventData::Describe(kiln::Class<TouchEventData>& c) {
  // Each string is the name a lookup goes by, so renaming a member alone leaves the registered
  // name as it was.
  c.Field("screenPosition", &TouchEventData::screenPosition)
      .Field("worldPosition", &TouchEventData::worldPosition)
      .Field("lastScreenPosition", &TouchEventData::lastScreenPosition)
      .Field("lastWorldPostion", &TouchEventData::lastWorldPostion)
      .Field("deltaOnScreen", &TouchEventData::deltaOnScreen)
      .Field("deltaInWorld", &TouchEventData::deltaInWorld)
      .Field("touchBeganPositionOnScreen", &TouchEventData::touchBeganPositionOnScreen)
      .Field("touchBeganPositionInWorld", &TouchEventData::touchBeganPositionInWorld)
      .Field("touchBeganOffsetInWorld", &TouchEventData::touchBeganOffsetInWorld)
      .Field("pointerEventData", &TouchEventData::pointerEventData)
      .Field("trigger", &TouchEventData::trigger);
}

KILN_CLASS(TouchEventData);

}  // namespace plumwick
