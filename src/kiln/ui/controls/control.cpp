/*
 * Keeps the pressed state and shows it, with the locked state, as a tint. The pointer handlers
 * only set or clear isPressed_; the late update reads it and writes the tint anew, so changes to
 * the public fields show without a setter.
 */
#include "kiln/ui/controls/control.h"

#include "kiln/reflect/class.h"
#include "kiln/ui/canvas_group.h"

namespace kiln {

bool Control::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  // The walk starts at the control's own object, so a canvas group beside it counts too. A
  // disabled group locks nothing.
  for (Ref<Transform> at = &GetTransform(); at; at = at->Parent()) {
    for (Component* component : at->Object().ComponentSpan()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(component);
      if (group && group->IsEnabled() && !group->interactable) return false;
    }
  }
  return true;
}

void Control::OnPointerDown(PointerEvent& event) {
  if (Answers(event)) isPressed_ = true;
}

void Control::OnPointerUp(PointerEvent& event) {
  // Not gated by Answers(), so a control locked in mid-press still lets go.
  if (event.button == PointerButton::kPrimary) isPressed_ = false;
}

void Control::OnLateUpdate() {
  const bool answers = IsInteractable();
  // Dropping the press here keeps a control unlocked under a held pointer from looking pressed
  // again.
  if (!answers) isPressed_ = false;
  Tint(!answers ? lockedTint : isPressed_ ? pressedTint : Color::White());
}

void Control::OnDisable() {
  isPressed_ = false;
  Tint(Color::White());
}

void Control::Tint(const Color& tint) {
  Graphic* graphic = targetGraphic ? targetGraphic.Get() : Object().GetComponent<Graphic>().Get();
  if (graphic) graphic->tint = tint;
}

void Control::Describe(Class<Control>& c) {
  c.Field("interactable", &Control::interactable, kSaved | kScript)
      .Field("targetGraphic", &Control::targetGraphic, kSaved | kScript)
      .Field("pressedTint", &Control::pressedTint, kSaved | kScript)
      .Field("lockedTint", &Control::lockedTint, kSaved | kScript)
      .Property("isInteractable", &Control::IsInteractable)
      .Method("OnPointerDown", &Control::OnPointerDown)
      .Names({"event"})
      .Method("OnPointerUp", &Control::OnPointerUp)
      .Names({"event"});
}

KILN_CLASS(Control);

}  // namespace kiln
