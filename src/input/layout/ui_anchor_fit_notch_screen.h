#pragma once

#include "input/layout/ui_anchor.h"

namespace plumwick {

/// On a notch screen longer than `maxSafeAreaRatio`, pushes a rectangle pinned by its UiAnchor inward, by half of what
/// the screen has beyond that ratio. Each Fit pushes once more.
class UiAnchorFitNotchScreen : public kiln::Component {
 public:
  kiln::Vector2 referenceResolution{1366, 768};  ///< Not read by the fitting.
  float maxSafeAreaRatio = 2;

  void Fit();

  static void Describe(kiln::Class<UiAnchorFitNotchScreen>& c);

 private:
  void OnCreate() override;

  kiln::Ref<kiln::UiRect> m_RectTran;
  kiln::Ref<UiAnchor> m_Anchor;
};

}  // namespace plumwick
