#pragma once

#include "kiln/kiln.h"

namespace kiln {
class UiRect;
}

namespace plumwick {

/// Pins its object's rectangle to one of nine points of its parent, once when created and at each SetSide.
class UiAnchor : public kiln::Component {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

  Side side = Side::Center;

  /// Both anchors go to the side's point and the anchored position to zero; the pivot stays. An unknown side only
  /// resets the position.
  void SetSide(Side value);

  static void Describe(kiln::Class<UiAnchor>& c);

 private:
  void OnCreate() override;

  kiln::Ref<kiln::UiRect> m_RectTran;
};

}  // namespace plumwick
