#pragma once

#include <array>

#include "kiln/ui/text/text.h"
#include "panels/base/base_panel.h"

namespace plumwick {

/// Stands between a child and what is meant for grown-ups: it spells out three random digits and asks for them on a
/// keypad. The right three close the panel and then report success; a wrong entry shakes the panel and clears it, and
/// keys pressed while it shakes are ignored. Closing it otherwise reports nothing.
class ParentControlScript : public BasePanel {
 public:
  static constexpr int kDigits = 3;

  kiln::Callback<void(bool)> OnValidated;
  kiln::Ref<kiln::Text> title1, title2;
  std::vector<kiln::Ref<kiln::Text>> displayText;
  std::vector<kiln::Ref<kiln::Graphic>> numBtns;
  kiln::Ref<kiln::Text> targetTexts;
  std::array<int, kDigits> targetNums{};
  std::array<int, kDigits> displayNums{-1, -1, -1};
  int clickCount = 0;

  /// Opens the panel from `tran`. The language argument is not used.
  void Show(bool isChinese, kiln::Ref<kiln::Transform> tran);

  static void Describe(kiln::Class<ParentControlScript>& c);

 protected:
  kiln::Routine SetupRoutine() override;

 private:
  void OnKey(const std::string& name);
  void ShowEntry();
  void Clear();

  bool isShaking_ = false;
};

/// Opens the parent gate. Not open to scripts: a child could pass it from there.
namespace ParentControlManager {
kiln::Ref<ParentControlScript> Show(bool isLandscape, kiln::Callback<void(bool)> onValidated,
                                    kiln::Ref<kiln::Canvas> renderCanvas = nullptr,
                                    kiln::Ref<kiln::Transform> tran = nullptr);
}

}  // namespace plumwick
