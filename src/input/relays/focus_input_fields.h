#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/kiln.h"

namespace kiln {
class InputField;
}

namespace plumwick {

/// Empties the text field on its object whenever the field is selected.
class FocusInputFields : public kiln::Component, public kiln::SelectHandler {
 public:
  void OnSelect(kiln::UiEvent& event) override;

  static void Describe(kiln::Class<FocusInputFields>& c);

 private:
  void OnCreate() override;

  kiln::Ref<kiln::InputField> inputField;
};

}  // namespace plumwick
