/*
 * Looks the field up once, at creation, and clears its text on each selection; with no field on
 * the object, selecting does nothing.
 */
#include "input/relays/focus_input_fields.h"

#include "kiln/ui/controls/input_field.h"

namespace plumwick {

void FocusInputFields::OnCreate() { inputField = Object().GetComponent<kiln::InputField>(); }

void FocusInputFields::OnSelect(kiln::UiEvent& /*event*/) {
  if (inputField) inputField->SetText("");
}

void FocusInputFields::Describe(kiln::Class<FocusInputFields>& /*c*/) {}

KILN_CLASS(FocusInputFields);

}  // namespace plumwick
