#pragma once

#include "input/layout/safe_area.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {

/// Stretches its object's rectangle over the screen's safe area, and follows it whenever it changes. Offsets stay, so
/// a rectangle with none covers the safe area exactly.
class SafeAreaUi : public kiln::Component {
 public:
  SimDevice Sim = SimDevice::None;
  std::vector<kiln::Rect> NSA_iPhoneX = SafeArea::SimulatedIPhoneX();
  std::vector<kiln::Rect> NSA_iPhoneXsMax = SafeArea::SimulatedIPhoneXsMax();
  kiln::Ref<kiln::UiRect> Panel;
  kiln::Rect LastSafeArea;
  bool ConformX = true;
  bool ConformY = true;

  static bool IsIphoneXSeries() { return SafeArea::IsLongScreen(); }

  static void Describe(kiln::Class<SafeAreaUi>& c);

 private:
  void OnCreate() override;
  void OnUpdate() override { Refresh(); }
  void Refresh();
  void ApplySafeArea(kiln::Rect area);
};

}  // namespace plumwick
