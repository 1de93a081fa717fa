#pragma once

#include "kiln/object/event.h"
#include "kiln/ui/controls/control.h"

namespace kiln {

enum class SliderDirection { kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom };

/// A value between two ends, shown by the anchors of a fill and a handle within their parents. One that is not
/// interactable is a progress bar, and is not greyed.
class Slider : public Control, public InitializePotentialDragHandler, public DragHandler, public MoveHandler {
 public:
  Slider() { lockedTint = Color::White(); }

  Ref<UiRect> fill;
  Ref<UiRect> handle;
  SliderDirection direction = SliderDirection::kLeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  /// Always between the ends.
  float GetValue() const;

  /// Raises onValueChanged if that changes the value. Throws for NaN.
  void SetValue(float value);

  /// From 0 at `minValue` to 1 at `maxValue`.
  float NormalizedValue() const;
  void SetNormalizedValue(float share) { SetValue(Lerp(minValue, maxValue, share)); }

  void OnPointerDown(PointerEvent& event) override;
  void OnInitializePotentialDrag(PointerEvent& event) override { event.usesDragThreshold = false; }
  void OnDrag(PointerEvent& event) override;
  void OnMove(MoveEvent& event) override;

  static void Describe(Class<Slider>& c);

 private:
  void OnLateUpdate() override;
  void Show();
  int Axis() const { return direction >= SliderDirection::kBottomToTop; }
  bool IsReversed() const;

  float value_ = 0;
};

}  // namespace kiln
