/*
 * Makes sure that the masking object has a rectangle, and describes its one field.
 */
#include "kiln/ui/mask.h"

#include "kiln/reflect/class.h"
#include "kiln/ui/ui_rect.h"

namespace kiln {

void Mask::OnCreate() { UiRect::Of(Object()); }

void Mask::Describe(Class<Mask>& c) { c.Field("showGraphic", &Mask::showGraphic, kSaved | kScript); }

KILN_CLASS(Mask);

}  // namespace kiln
