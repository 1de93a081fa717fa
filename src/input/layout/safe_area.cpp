/*
 * Works out which part of the screen a layout may use and turns it into anchors. A caller takes
 * the pixel rectangle from Get, widens it with Conformed along an axis it ignores, and divides it
 * by the screen size with Anchors. Nothing is remembered between calls, so a caller has to ask
 * again to notice a resize.
 */
#include "input/layout/safe_area.h"

#include "kiln/graphics/screen.h"

namespace plumwick::SafeArea {

// Orientation does not matter: 2400 by 1080 is about 2.22 and long, 1920 by 1080 about 1.78 and
// not. A zero side counts as not long, which avoids the division.
bool IsLongScreen() {
  const float width = static_cast<float>(kiln::Screen::Width());
  const float height = static_cast<float>(kiln::Screen::Height());
  const float shorter = std::min(width, height);
  return shorter > 0 && std::max(width, height) / shorter > kLongScreenRatio;
}

kiln::Rect Get() {
  kiln::Rect area = kiln::Screen::SafeArea();
  if (IsLongScreen()) {
    // The inset at the start is replaced, while the length loses both.
    if (kiln::Screen::Height() < kiln::Screen::Width()) {
      area.x = kLongScreenInset;
      area.width -= 2 * kLongScreenInset;
    } else {
      area.y = kLongScreenInset;
      area.height -= 2 * kLongScreenInset;
    }
  }
  return area;
}

kiln::Rect Conformed(kiln::Rect area, bool conformX, bool conformY) {
  if (!conformX) {
    area.x = 0;
    area.width = static_cast<float>(kiln::Screen::Width());
  }
  if (!conformY) {
    area.y = 0;
    area.height = static_cast<float>(kiln::Screen::Height());
  }
  return area;
}

// On a 2000 by 900 screen, an area at x 100, y 0 with width 1800 and height 900 gives (0.05, 0)
// and (0.95, 1).
std::pair<kiln::Vector2, kiln::Vector2> Anchors(const kiln::Rect& area) {
  const kiln::Vector2 screen = kiln::Screen::Size();
  return {area.Min() / screen, area.Max() / screen};
}

void Report(const kiln::SceneObject& object, const kiln::Rect& area) {
  kiln::LogInfo("New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}", object.Name(), area.x,
                area.y, area.width, area.height, kiln::Screen::Width(), kiln::Screen::Height());
}

std::vector<kiln::Rect> SimulatedIPhoneX() {
  return {{0, 0.04187192f, 1, 0.9039409f}, {0.054187194f, 0.056f, 0.89162564f, 0.944f}};
}

std::vector<kiln::Rect> SimulatedIPhoneXsMax() {
  return {{0, 0.03794643f, 1, 0.9129464f}, {0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}};
}

}  // namespace plumwick::SafeArea

namespace plumwick {
KILN_ENUM(SimDevice, None, iPhoneX, iPhoneXsMax);
}
