#pragma once

#include <vector>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/skeleton/ui_skeleton.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick::Extensions {

/// The rectangle's pixels of a readable atlas `fullWidth` pixels wide, as a new texture; a rectangle that runs past the
/// atlas repeats its last column or row. None for an empty rectangle.
std::shared_ptr<kiln::Texture> CreateTextureFromAtlas(const kiln::Texture& atlas, const kiln::Rect& rect, int fullWidth,
                                                      int fullHeight);

/// Where the texture shows at its aspect ratio, centred in a box whose corner is (0, 0). A side that is not positive
/// counts as unbounded.
kiln::Rect BestFit(const kiln::Texture& texture, float width, float height, float scale = 1, bool isRotate = false);

/// Shows the skin at once.
void ChangeSkin(kiln::UiSkeleton& skeleton, const std::string& skinName);

/// Each element that is a texture, and none in the place of any other.
std::vector<std::shared_ptr<kiln::Texture>> ToTextureArray(const std::vector<kiln::Value>& objects);

/// How many of the rectangle's corners the camera shows on the screen, depth aside.
int CountCornersVisibleFrom(const kiln::UiRect& rect, const kiln::Camera& camera);
inline bool IsFullyVisibleFrom(const kiln::UiRect& rect, const kiln::Camera& camera) {
  return CountCornersVisibleFrom(rect, camera) == 4;
}
inline bool IsVisibleFrom(const kiln::UiRect& rect, const kiln::Camera& camera) {
  return CountCornersVisibleFrom(rect, camera) > 0;
}

}  // namespace plumwick::Extensions
