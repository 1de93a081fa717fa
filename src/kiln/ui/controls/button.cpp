/*
 * Turns a primary-button click, a submit or a scripted call into onClick; each route ends in
 * Click(), so the lock check there covers them all.
 */
#include "kiln/ui/controls/button.h"

#include "kiln/reflect/class.h"

namespace kiln {

void Button::Click() {
  if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(PointerEvent& event) {
  if (Answers(event)) Click();
}

void Button::Describe(Class<Button>& c) {
  c.Base<Control>()
      .Event("onClick", &Button::onClick)
      .Method("Click", &Button::Click, kScript | kMessage)
      .Method("OnPointerClick", &Button::OnPointerClick)
      .Names({"event"});
}

KILN_CLASS(Button);

}  // namespace kiln
