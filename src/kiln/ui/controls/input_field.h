#pragma once

#include "kiln/object/event.h"
#include "kiln/ui/controls/control.h"
#include "kiln/ui/text/text.h"

namespace kiln {

enum class InputContent { kAny, kDigits, kPassword };

/// One line of text that is typed while the field is selected. Return, escape or a press elsewhere ends the edit.
class InputField : public Control, public DeselectHandler, public UpdateSelectedHandler {
 public:
  Ref<Text> label;           ///< Shows as much of the text as fits around the caret. The field drives it.
  Ref<Graphic> placeholder;  ///< Enabled while the text is empty.
  InputContent content = InputContent::kAny;
  int characterLimit = 0;  ///< For what is typed; 0 is none.
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  std::string GetText() const;

  /// Puts the caret at the end, and raises onValueChanged if the text is another.
  void SetText(const std::string& text);

  bool IsEditing() const { return isEditing_; }

  void OnPointerDown(PointerEvent& event) override;
  void OnSelect(UiEvent& event) override;
  void OnDeselect(UiEvent& /*event*/) override { EndEdit(); }
  void OnUpdateSelected(UiEvent& event) override;

  static void Describe(Class<InputField>& c);

 private:
  void OnLateUpdate() override;
  void OnDisable() override;

  void EndEdit();
  void Type(char32_t character);
  void ShowText();
  void ShowCaret();

  std::u32string text_;
  size_t caret_ = 0;
  size_t firstShown_ = 0;
  double caretMoveTime_ = 0;
  bool isEditing_ = false;
  Ref<Graphic> caretGraphic_;
  Fingerprint shown_;
};

}  // namespace kiln
