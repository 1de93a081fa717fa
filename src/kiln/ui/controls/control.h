#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/ui/graphic.h"

namespace kiln {

/// What buttons, sliders and input fields share: they can be locked and selected, and they darken while pressed.
class Control : public Component, public PointerDownHandler, public PointerUpHandler, public SelectHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  ///< What is tinted; none is the graphic of its own object.
  Color pressedTint{0.85f, 0.85f, 0.85f, 1};
  Color lockedTint{0.8f, 0.8f, 0.8f, 0.6f};

  /// Whether it is enabled and interactable, as is every canvas group above it.
  bool IsInteractable() const;

  void OnPointerDown(PointerEvent& event) override;
  void OnPointerUp(PointerEvent& event) override;
  void OnSelect(UiEvent& /*event*/) override {}

  static void Describe(Class<Control>& c);

 protected:
  Control() = default;

  // An override calls these.
  void OnLateUpdate() override;
  void OnDisable() override;

  bool Answers(const PointerEvent& event) const { return event.button == PointerButton::kPrimary && IsInteractable(); }

 private:
  void Tint(const Color& tint);

  bool isPressed_ = false;
};

}  // namespace kiln
