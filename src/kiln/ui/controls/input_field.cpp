/*
 * Edits a line of text while the field is selected and drives a label that shows the part around
 * the caret. Selecting starts the edit, and deselecting or disabling ends it through EndEdit.
 * Input changes text_ and caret_; the late update then shows them, ShowText before ShowCaret,
 * because the caret is placed relative to the firstShown_ that ShowText picks. Positions count
 * UTF-32 characters, not bytes.
 */
#include "kiln/ui/controls/input_field.h"

#include "kiln/graphics/screen.h"
#include "kiln/input/event_system.h"
#include "kiln/input/input.h"
#include "kiln/reflect/class.h"
#include "kiln/system/text.h"
#include "kiln/system/time.h"
#include "kiln/ui/image.h"

namespace kiln {
namespace {

constexpr float kCaretWidth = 2;
constexpr double kBlinkSeconds = 0.5;
constexpr char32_t kPasswordMark = U'*';

// Control characters are refused because editing keys are handled apart, as key presses. Digits
// are 0 to 9 alone, so a minus sign or a decimal point is refused too.
bool IsAllowed(InputContent content, char32_t character) {
  if (character < U' ' || character == 0x7f) return false;
  return content != InputContent::kDigits || (character >= U'0' && character <= U'9');
}

}  // namespace

std::string InputField::GetText() const { return ToUtf8(text_); }

void InputField::SetText(const std::string& text) {
  const std::u32string next = ToUtf32(text);
  // Set before the early return, so that setting the same text still moves the caret to the end.
  caret_ = next.size();
  caretMoveTime_ = Time::Unscaled();
  if (next == text_) return;
  text_ = next;
  onValueChanged.Raise(GetText());
}

void InputField::OnPointerDown(PointerEvent& event) {
  Control::OnPointerDown(event);
  if (!Answers(event) || !label || !isEditing_) return;
  // The caret goes to the nearest gap between characters.
  const std::optional<Vector2> local = label->GetRect().ScreenToLocal(event.position, event.PressCamera());
  if (!local) return;
  const TextLayout layout = label->Layout();
  size_t best = firstShown_ + layout.glyphs.size();
  float nearest = INFINITY;
  // One pass more than there are glyphs, for the gap after the last. With glyphs starting at 0 and
  // 10, the last ending at 20, a press at 13 is 13, 3 and 7 away, so the caret goes between the
  // two. Glyph indices count from firstShown_.
  for (size_t i = 0; i <= layout.glyphs.size(); ++i) {
    const float x = i < layout.glyphs.size() ? layout.glyphs[i].box.x
                    : layout.glyphs.empty()  ? layout.lines.front().left
                                             : layout.glyphs.back().box.Max().x;
    if (std::abs(x - local->x) < nearest) {
      nearest = std::abs(x - local->x);
      best = firstShown_ + (i < layout.glyphs.size() ? layout.glyphs[i].index : layout.glyphs.size());
    }
  }
  // The label may still show the text of the last late update, which can be longer than text_ is
  // now.
  caret_ = std::min(best, text_.size());
  caretMoveTime_ = Time::Unscaled();
}

void InputField::OnSelect(UiEvent& /*event*/) {
  if (!IsInteractable() || isEditing_) return;
  isEditing_ = true;
  caret_ = text_.size();
  caretMoveTime_ = Time::Unscaled();
  Screen::SetTyping(true);
}

void InputField::EndEdit() {
  // The flag falls before the event is raised, so a disable after a deselect, or a handler that
  // deselects again, cannot raise onEndEdit twice.
  if (!std::exchange(isEditing_, false)) return;
  Screen::SetTyping(false);
  ShowCaret();
  onEndEdit.Raise(GetText());
}

void InputField::OnUpdateSelected(UiEvent& /*event*/) {
  if (!isEditing_) return;
  // Compared at the end, so a frame raises onValueChanged at most once however much was typed. An
  // accepted "a" and a backspace in one frame cancel out and raise nothing.
  const std::u32string before = text_;
  for (const char32_t character : ToUtf32(Input::TypedText())) Type(character);
  for (const Key key : Input::KeyPresses()) {
    switch (key) {
      case Key::kBackspace:
        if (caret_ > 0) text_.erase(--caret_, 1);
        break;
      case Key::kDelete:
        if (caret_ < text_.size()) text_.erase(caret_, 1);
        break;
      case Key::kLeft:
        caret_ = caret_ > 0 ? caret_ - 1 : 0;
        break;
      case Key::kRight:
        caret_ = std::min(caret_ + 1, text_.size());
        break;
      case Key::kHome:
        caret_ = 0;
        break;
      case Key::kEnd:
        caret_ = text_.size();
        break;
      case Key::kEnter:
      case Key::kEscape:
        // Raised before the deselect, so that listeners learn the new value ahead of onEndEdit.
        // Escape keeps what was typed, and the frame's remaining keys are dropped.
        if (text_ != before) onValueChanged.Raise(GetText());
        EventSystem::Select(nullptr);  // which ends the edit
        return;
      default:
        break;
    }
    caretMoveTime_ = Time::Unscaled();
  }
  if (text_ != before) onValueChanged.Raise(GetText());
}

void InputField::Type(char32_t character) {
  if (!IsAllowed(content, character)) return;
  if (characterLimit > 0 && text_.size() >= static_cast<size_t>(characterLimit)) return;
  text_.insert(caret_++, 1, character);
  caretMoveTime_ = Time::Unscaled();
}

void InputField::OnLateUpdate() {
  Control::OnLateUpdate();
  if (placeholder) placeholder->SetEnabled(text_.empty());
  ShowText();
  ShowCaret();
}

// Shows the stretch of the text that holds the caret, as much as the label's width has room for.
void InputField::ShowText() {
  if (!label) return;
  Fingerprint shown;
  // Fitting measures the text again and again, so it runs only when something that it depends on
  // has changed.
  shown.Add(ToUtf8(text_), caret_, content, label->GetRect().Size(), label->fontSize, label->font);
  if (shown == shown_) return;
  shown_ = shown;

  // One mark for each character, so that caret positions hold for the masked text too.
  const std::u32string visible =
      content == InputContent::kPassword ? std::u32string(text_.size(), kPasswordMark) : text_;
  label->richText = false;
  const float width = label->GetRect().Size().x;
  // Measuring overwrites the label's text, which is why the final stretch is assigned again after
  // the loops.
  const auto widthOf = [&](size_t first, size_t end) {
    label->text = ToUtf8(std::u32string_view(visible).substr(first, end - first));
    return label->PreferredWidth();
  };
  // The start first moves back to the caret if need be, then forward until the text before the
  // caret fits; the end then grows into what room is left. With characters 10 wide, a width of 50,
  // firstShown_ 0 and the caret at 8, the start moves to 3 and the end stays at 8.
  firstShown_ = std::min(firstShown_, caret_);
  while (firstShown_ < caret_ && widthOf(firstShown_, caret_) > width) ++firstShown_;
  size_t end = caret_;
  while (end < visible.size() && widthOf(firstShown_, end + 1) <= width) ++end;
  label->text = ToUtf8(std::u32string_view(visible).substr(firstShown_, end - firstShown_));
  label->MarkDirty();
}

void InputField::ShowCaret() {
  if (!label) return;
  if (!caretGraphic_) {
    const Ref<SceneObject> object = SceneObject::Create("Caret", &label->GetTransform());
    object->SetLayer(label->Object().Layer());
    caretGraphic_ = object->AddComponent<Image>([](Image& image) { image.raycastTarget = false; });
  }
  // The phase counts from the last caret move, so the caret is lit for half a second after each:
  // at 0.7 seconds it is off, at 1.2 on again.
  const bool blinksOn = std::fmod(Time::Unscaled() - caretMoveTime_, 2 * kBlinkSeconds) < kBlinkSeconds;
  caretGraphic_->SetEnabled(isEditing_ && blinksOn);
  if (!isEditing_) return;
  caretGraphic_->color = label->color;
  const auto [bottom, height] = label->Layout().Caret(caret_ - std::min(caret_, firstShown_));
  UiRect& rect = caretGraphic_->GetRect();
  const Vector2 pivot = label->GetRect().Pivot();
  rect.SetAnchors(pivot, pivot);
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({kCaretWidth, height});
  rect.SetAnchoredPosition(bottom);
}

void InputField::OnDisable() {
  EndEdit();
  Control::OnDisable();
}

void InputField::Describe(Class<InputField>& c) {
  c.Base<Control>()
      .Field("label", &InputField::label, kSaved | kScript)
      .Field("placeholder", &InputField::placeholder, kSaved | kScript)
      .Field("content", &InputField::content, kSaved | kScript)
      .Field("characterLimit", &InputField::characterLimit, kSaved | kScript)
      .Property("text", &InputField::GetText, &InputField::SetText, kSaved | kScript)
      .Property("isEditing", &InputField::IsEditing)
      .Event("onValueChanged", &InputField::onValueChanged)
      .Event("onEndEdit", &InputField::onEndEdit);
}

KILN_ENUM(InputContent, kAny, kDigits, kPassword);
KILN_CLASS(InputField);

}  // namespace kiln
