/*
 * Places a rectangle at a fixed point of its parent by looking the chosen side up in a table.
 * OnCreate applies the saved side through SetSide, which can be called again later to move the
 * rectangle.
 */
#include "input/layout/ui_anchor.h"

#include <map>

#include "kiln/ui/ui_rect.h"

namespace plumwick {
namespace {

const std::map<UiAnchor::Side, kiln::Vector2> kPoints = {
    {UiAnchor::Side::BottomLeft, {0, 0}},  {UiAnchor::Side::Left, {0, 0.5f}},   {UiAnchor::Side::TopLeft, {0, 1}},
    {UiAnchor::Side::Top, {0.5f, 1}},      {UiAnchor::Side::TopRight, {1, 1}},  {UiAnchor::Side::Right, {1, 0.5f}},
    {UiAnchor::Side::BottomRight, {1, 0}}, {UiAnchor::Side::Bottom, {0.5f, 0}}, {UiAnchor::Side::Center, {0.5f, 0.5f}},
};

}  // namespace

void UiAnchor::OnCreate() {
  m_RectTran = &kiln::UiRect::Of(Object());
  SetSide(side);
}

void UiAnchor::SetSide(Side value) {
  side = value;
  // A call that comes before OnCreate finds no rectangle yet, so it is fetched here too.
  if (!m_RectTran) m_RectTran = &kiln::UiRect::Of(Object());
  // Equal minimum and maximum anchors form a point, so the rectangle keeps its own size instead of
  // stretching with the parent.
  if (const auto found = kPoints.find(value); found != kPoints.end())
    m_RectTran->SetAnchors(found->second, found->second);
  m_RectTran->SetAnchoredPosition({});
}

void UiAnchor::Describe(kiln::Class<UiAnchor>& c) {
  c.Field("side", &UiAnchor::side, kSaved | kScript).Method("SetSide", &UiAnchor::SetSide).Names({"side"});
}

KILN_ENUM_AS("UiAnchor.Side", UiAnchor::Side, BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom,
             Center);
KILN_CLASS(UiAnchor);

}  // namespace plumwick
