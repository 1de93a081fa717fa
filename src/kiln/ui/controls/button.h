#pragma once

#include "kiln/object/event.h"
#include "kiln/ui/controls/control.h"

namespace kiln {

/// Is clicked through any graphic on or under its object.
class Button : public Control, public PointerClickHandler, public SubmitHandler {
 public:
  Event<> onClick;

  /// Raises onClick, if it is interactable.
  void Click();

  void OnPointerClick(PointerEvent& event) override;
  void OnSubmit(UiEvent& /*event*/) override { Click(); }

  static void Describe(Class<Button>& c);
};

}  // namespace kiln
