/*
 * Registers a canvas group's three fields with the reflection system, all of them both saved and
 * open to scripts.
 */
#include "kiln/ui/canvas_group.h"

#include "kiln/reflect/class.h"

namespace kiln {

void CanvasGroup::Describe(Class<CanvasGroup>& c) {
  c.Field("alpha", &CanvasGroup::alpha, kSaved | kScript)
      .Field("interactable", &CanvasGroup::interactable, kSaved | kScript)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts, kSaved | kScript);
}

KILN_CLASS(CanvasGroup);

}  // namespace kiln
