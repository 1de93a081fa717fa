/*
 * Keeps a UI rectangle's anchors on the safe area by polling. OnCreate finds the rectangle and
 * places it; after that each update compares the current area with the remembered one and moves
 * the anchors when they differ.
 */
#include "input/layout/safe_area_ui.h"

#include "kiln/ui/ui_rect.h"

namespace plumwick {

void SafeAreaUi::OnCreate() {
  Panel = Object().GetComponent<kiln::UiRect>();
  if (!Panel) {
    kiln::LogError("Cannot apply safe area - no RectTransform found on {}", Object().Name());
    Object().Destroy();
    return;
  }
  Refresh();
}

void SafeAreaUi::Refresh() {
  if (!Panel) return;
  const kiln::Rect area = SafeArea::Get();
  if (area != LastSafeArea) ApplySafeArea(area);
}

void SafeAreaUi::ApplySafeArea(kiln::Rect area) {
  // The area is remembered before Conformed alters it, because Refresh compares it with the raw
  // result of Get. A change of ConformX or ConformY alone therefore shows at the next change of
  // area.
  LastSafeArea = area;
  area = SafeArea::Conformed(area, ConformX, ConformY);
  const auto [min, max] = SafeArea::Anchors(area);
  Panel->SetAnchors(min, max);
  SafeArea::Report(Object(), area);
}

void SafeAreaUi::Describe(kiln::Class<SafeAreaUi>& c) {
  c.Field("Sim", &SafeAreaUi::Sim, kSaved | kScript)
      .Field("NSA_iPhoneX", &SafeAreaUi::NSA_iPhoneX, kSaved | kScript)
      .Field("NSA_iPhoneXsMax", &SafeAreaUi::NSA_iPhoneXsMax, kSaved | kScript)
      .Field("Panel", &SafeAreaUi::Panel)
      .Field("LastSafeArea", &SafeAreaUi::LastSafeArea)
      .Field("ConformX", &SafeAreaUi::ConformX, kSaved | kScript)
      .Field("ConformY", &SafeAreaUi::ConformY, kSaved | kScript)
      .Static("IsIphoneXSeries", &SafeAreaUi::IsIphoneXSeries);
}

KILN_CLASS(SafeAreaUi);

}  // namespace plumwick
