/*
 * Pins an object to a corner, an edge or the centre of the screen's safe area as a camera sees it.
 * OnUpdate compares the current safe area, screen size, anchor and world scale with those of the
 * last placement, and calls Apply when one differs. Apply records the new values, turns the area
 * into view fractions, picks the anchor's point and moves the object there.
 */
#include "input/layout/game_view_anchor.h"

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"

namespace plumwick {
namespace {

using Pos = GameViewAnchor::GameViewAnchorPos;

/// The anchor's point, from the area's minimum, middle and maximum fractions of the view.
kiln::Vector2 PointOf(Pos anchor, kiln::Vector2 min, kiln::Vector2 max) {
  // Fractions grow to the right and upwards, so Top takes max.y. With min (0.05, 0) and max (0.95,
  // 1), Top_Left is (0.05, 1) and Top is (0.5, 1).
  const kiln::Vector2 centre = (min + max) / 2.0f;
  switch (anchor) {
    case Pos::Top_Left:
      return {min.x, max.y};
    case Pos::Top_Right:
      return {max.x, max.y};
    case Pos::Top:
      return {centre.x, max.y};
    case Pos::Left:
      return {min.x, centre.y};
    case Pos::Right:
      return {max.x, centre.y};
    case Pos::Bottom:
      return {centre.x, min.y};
    case Pos::Bottom_Left:
      return {min.x, min.y};
    case Pos::Bottom_Right:
      return {max.x, min.y};
    case Pos::Center:
      return centre;
  }
  // Reached only by a number outside the enum, since each named anchor returns above.
  throw kiln::Error("GameViewAnchor has no anchor {}", static_cast<int>(anchor));
}

}  // namespace

void GameViewAnchor::OnUpdate() {
  const kiln::Rect area = SafeArea::Get();
  // hasApplied_ forces the first placement, when the remembered values do not yet mean anything.
  const bool changed = !hasApplied_ || area != _lastSafeArea || anchorPostion != _lastAnchorPos ||
                       kiln::Screen::Width() != _lastScreenWidth || kiln::Screen::Height() != _lastScreenHeight ||
                       GetTransform().WorldScale() != _lastLossyScale;
  if (changed) Apply(area);
}

void GameViewAnchor::Apply(kiln::Rect area) {
  if (!followCamera) followCamera = kiln::Camera::Main();
  hasApplied_ = true;
  // Stored before Conformed changes `area`, because OnUpdate compares against the raw safe area.
  // Storing the conformed one could make every frame look like a change.
  _lastSafeArea = area;
  _lastLossyScale = GetTransform().WorldScale();
  _lastAnchorPos = anchorPostion;
  _lastScreenWidth = kiln::Screen::Width();
  _lastScreenHeight = kiln::Screen::Height();
  area = SafeArea::Conformed(area, ConformX, ConformY);
  const auto [min, max] = SafeArea::Anchors(area);
  const kiln::Vector2 point = PointOf(anchorPostion, min, max);
  if (followCamera) {
    kiln::Transform& transform = GetTransform();
    transform.SetPosition(followCamera->ViewportToWorldPoint({point, 0}));
    const kiln::Vector3 local = transform.LocalPosition();
    // The conversion at depth 0 also sets a z taken from the camera, so the local z goes back to 0
    // and the object lies in its parent's plane.
    transform.SetLocalPosition({local.x, local.y, 0});
  }
  // Reported even when there is no camera and the object was not moved.
  SafeArea::Report(Object(), area);
}

void GameViewAnchor::Describe(kiln::Class<GameViewAnchor>& c) {
  c.Field("ConformX", &GameViewAnchor::ConformX, kSaved | kScript)
      .Field("ConformY", &GameViewAnchor::ConformY, kSaved | kScript)
      .Field("followCamera", &GameViewAnchor::followCamera, kSaved | kScript)
      .Field("anchorPostion", &GameViewAnchor::anchorPostion, kSaved | kScript)
      .Field("Sim", &GameViewAnchor::Sim, kSaved | kScript)
      .Field("NSA_iPhoneX", &GameViewAnchor::NSA_iPhoneX, kSaved | kScript)
      .Field("NSA_iPhoneXsMax", &GameViewAnchor::NSA_iPhoneXsMax, kSaved | kScript)
      .Static("IsIphoneXSeries", &GameViewAnchor::IsIphoneXSeries);
}

KILN_ENUM_AS("GameViewAnchor.GameViewAnchorPos", GameViewAnchor::GameViewAnchorPos, Top_Left, Top_Right, Top, Left,
             Right, Bottom, Bottom_Left, Bottom_Right, Center);
KILN_CLASS(GameViewAnchor);

}  // namespace plumwick
