/*
 * Switches a set of rectangles between two stored layouts according to the screen's shape.
 * OnCreate applies the layout that fits at the start, and OnLateUpdate compares the shape with
 * isWide_ in each frame and applies the other layout when they disagree. Apply does the work for
 * both, and it alone changes isWide_.
 */
#include "input/layout/ui_orientation_layout.h"

#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {
namespace {

bool IsScreenWide() { return kiln::Screen::Width() >= kiln::Screen::Height(); }

}  // namespace

void UiOrientationLayout::OnCreate() {
  // A mismatch is reported but does not stop the layout; Apply places as many rectangles as have a
  // place.
  if (wide.size() != rects.size() || tall.size() != rects.size()) {
    kiln::LogError("UiOrientationLayout on \"{}\": {} rectangles, but {} wide and {} tall places", Object().Name(),
                   rects.size(), wide.size(), tall.size());
  }
  // Applied without raising onTurned, so a listener that needs the starting layout has to read
  // IsWide itself.
  Apply(IsScreenWide());
}

// Late, so that a turn in this frame's messages or updates is laid out before the frame's layout and drawing.
void UiOrientationLayout::OnLateUpdate() {
  if (IsScreenWide() == isWide_) return;
  Apply(!isWide_);
  onTurned.Raise();
}

void UiOrientationLayout::Apply(bool isWide) {
  isWide_ = isWide;
  const std::vector<kiln::Rect>& places = isWide ? wide : tall;
  // The shorter list sets the limit: with 5 rectangles and 3 places, the last 2 stay where they
  // are. An empty reference is skipped but still uses up its index, so the later pairs keep
  // matching.
  for (size_t i = 0; i < rects.size() && i < places.size(); ++i) {
    if (!rects[i]) continue;
    rects[i]->SetAnchoredPosition(places[i].Min());
    rects[i]->SetSizeDelta(places[i].Size());
  }
  // The scaler is optional; without one only the rectangles change.
  if (const kiln::Ref<kiln::CanvasScaler> scaler = Object().GetComponent<kiln::CanvasScaler>())
    scaler->referenceResolution = isWide ? wideReference : tallReference;
}

void UiOrientationLayout::Describe(kiln::Class<UiOrientationLayout>& c) {
  c.Field("rects", &UiOrientationLayout::rects, kSaved | kScript)
      .Field("wide", &UiOrientationLayout::wide, kSaved | kScript)
      .Field("tall", &UiOrientationLayout::tall, kSaved | kScript)
      .Field("wideReference", &UiOrientationLayout::wideReference, kSaved | kScript)
      .Field("tallReference", &UiOrientationLayout::tallReference, kSaved | kScript)
      .Event("onTurned", &UiOrientationLayout::onTurned, kScript)
      .Property("isWide", &UiOrientationLayout::IsWide, kScript);
}

KILN_CLASS(UiOrientationLayout);

}  // namespace plumwick
