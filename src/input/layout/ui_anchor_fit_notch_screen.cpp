/*
 * Shifts an anchored rectangle away from the ends of a very long notch screen. OnCreate fetches
 * the rectangle and its UiAnchor and runs Fit, which measures the excess length and uses the
 * anchor's side to choose the direction. Without either component, or on a screen without a notch,
 * nothing moves.
 */
#include "input/layout/ui_anchor_fit_notch_screen.h"

#include "bridge/channel.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {
namespace {

using Side = UiAnchor::Side;

/// Which way each side moves, for a push of one pixel: in landscape along x, in portrait along y.
kiln::Vector2 Inward(Side side, bool isLandscape) {
  if (isLandscape) {
    switch (side) {
      case Side::BottomLeft:
      case Side::Left:
      case Side::TopLeft:
        return {1, 0};
      case Side::TopRight:
      case Side::Right:
      case Side::BottomRight:
        return {-1, 0};
      // Top, Bottom and Center sit in the middle of the long axis, so neither end of the screen
      // crowds them.
      default:
        return {};
    }
  }
  switch (side) {
    case Side::TopLeft:
    case Side::Top:
    case Side::TopRight:
      return {0, -1};
    case Side::BottomLeft:
    case Side::Bottom:
    case Side::BottomRight:
      return {0, 1};
    default:
      return {};
  }
}

}  // namespace

void UiAnchorFitNotchScreen::OnCreate() {
  m_RectTran = Object().GetComponent<kiln::UiRect>();
  m_Anchor = Object().GetComponent<UiAnchor>();
  Fit();
}

void UiAnchorFitNotchScreen::Fit() {
  if (!m_Anchor || !m_RectTran || !ZNChannelUtils::IsNotchScreen()) return;
  const float width = static_cast<float>(kiln::Screen::Width());
  const float height = static_cast<float>(kiln::Screen::Height());
  const float longer = std::max(width, height);
  const float shorter = std::min(width, height);
  if (shorter <= 0) return;
  const float ratio = longer / shorter;
  if (!(ratio > maxSafeAreaRatio)) return;
  // The length beyond the allowed ratio is split between both ends. With a maximum of 2, a 2400 by
  // 1000 screen has ratio 2.4 and 400 pixels too many, so the push is 200.
  const float push = longer * (1 - maxSafeAreaRatio / ratio) * 0.5f;
  // The push is added to the present position, while UiAnchor::SetSide zeroes that position; a
  // SetSide after this drops the push until Fit runs again.
  m_RectTran->SetAnchoredPosition(m_RectTran->AnchoredPosition() + Inward(m_Anchor->side, width >= height) * push);
}

void UiAnchorFitNotchScreen::Describe(kiln::Class<UiAnchorFitNotchScreen>& c) {
  c.Field("referenceResolution", &UiAnchorFitNotchScreen::referenceResolution, kSaved | kScript)
      .Field("maxSafeAreaRatio", &UiAnchorFitNotchScreen::maxSafeAreaRatio, kSaved | kScript)
      .Method("Fit", &UiAnchorFitNotchScreen::Fit);
}

KILN_CLASS(UiAnchorFitNotchScreen);

}  // namespace plumwick
