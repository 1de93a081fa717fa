/*
 * Holds a number between two ends and shows it by moving anchors. Presses, drags and moves all end
 * in SetValue, which limits the number and raises the event; the late update places the fill and
 * handle from NormalizedValue. GetValue applies the limits on each read, so a change to the ends
 * or to wholeNumbers takes effect without a call to SetValue.
 */
#include "kiln/ui/controls/slider.h"

#include "kiln/reflect/class.h"

namespace kiln {
namespace {

/// The share of the range that an arrow key moves a slider of fractions.
constexpr float kKeyStep = 0.1f;

}  // namespace

float Slider::GetValue() const {
  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return std::isfinite(value_) ? value_ : 0;
  const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
  float value = std::clamp(value_, low, high);
  // Rounding can step outside fractional ends: in a range of 0.4 to 2.6, a value of 0.4 rounds to
  // 0 and is brought back to 1.
  if (wholeNumbers) value = std::clamp(std::round(value), std::ceil(low), std::floor(high));
  return value;
}

void Slider::SetValue(float value) {
  if (std::isnan(value)) throw Error("a slider's value cannot be NaN");
  const float before = GetValue();
  value_ = value;
  // Both sides of the comparison are limited values, so pushing past an end where the slider
  // already stands raises nothing.
  value_ = GetValue();
  if (value_ != before) onValueChanged.Raise(value_);
}

float Slider::NormalizedValue() const {
  const float share = (GetValue() - minValue) / (maxValue - minValue);
  // Equal ends divide by zero, which shows as 0.
  return std::isfinite(share) ? Clamp01(share) : 0;
}

bool Slider::IsReversed() const {
  return direction == SliderDirection::kRightToLeft || direction == SliderDirection::kTopToBottom;
}

void Slider::OnPointerDown(PointerEvent& event) {
  Control::OnPointerDown(event);
  if (Answers(event)) OnDrag(event);
}

void Slider::OnDrag(PointerEvent& event) {
  if (!Answers(event)) return;
  // Anchors are shares of the parent, so the pointer is measured along that same rectangle.
  const Ref<UiRect> track = handle ? handle->Parent() : fill ? fill->Parent() : nullptr;
  if (!track) return;
  const std::optional<Vector2> local = track->ScreenToLocal(event.position, event.PressCamera());
  const Rect area = track->Area();
  const float length = area.Size()[Axis()];
  if (!local || length <= 0) return;
  // On a track from -50 to 50, a press at 25 gives 0.75, or 0.25 when reversed.
  const float share = Clamp01(((*local)[Axis()] - area.Min()[Axis()]) / length);
  SetNormalizedValue(IsReversed() ? 1 - share : share);
}

void Slider::OnMove(MoveEvent& event) {
  if (!IsInteractable()) return;
  const float along = event.vector[Axis()];
  if (along == 0) return;
  const float step = wholeNumbers ? 1 : (maxValue - minValue) * kKeyStep;
  SetValue(GetValue() + (IsReversed() ? -along : along) * step);
}

void Slider::OnLateUpdate() {
  Show();
  Control::OnLateUpdate();
}

void Slider::Show() {
  const float share = NormalizedValue();
  const int axis = Axis();
  if (fill) {
    Vector2 min(0), max(1);
    if (IsReversed()) {
      // A reversed fill grows from the far end: a share of 0.3 spans 0.7 to 1.
      min[axis] = 1 - share;
    } else {
      max[axis] = share;
    }
    fill->SetAnchors(min, max);
  }
  if (handle) {
    Vector2 min(0), max(1);
    min[axis] = max[axis] = IsReversed() ? 1 - share : share;
    handle->SetAnchors(min, max);
  }
}

void Slider::Describe(Class<Slider>& c) {
  c.Base<Control>()
      .Field("fill", &Slider::fill, kSaved | kScript)
      .Field("handle", &Slider::handle, kSaved | kScript)
      .Field("direction", &Slider::direction, kSaved | kScript)
      .Field("minValue", &Slider::minValue, kSaved | kScript)
      .Field("maxValue", &Slider::maxValue, kSaved | kScript)
      .Field("wholeNumbers", &Slider::wholeNumbers, kSaved | kScript)
      .Property("value", &Slider::GetValue, &Slider::SetValue, kSaved | kScript)
      .Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
      .Event("onValueChanged", &Slider::onValueChanged)
      .Method("OnDrag", &Slider::OnDrag)
      .Names({"event"});
}

KILN_ENUM(SliderDirection, kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom);
KILN_CLASS(Slider);

}  // namespace kiln
