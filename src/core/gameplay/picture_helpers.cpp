/*
 * Cuts textures out of atlases, fits pictures into boxes and tests which corners of a rectangle
 * are on the screen. The functions keep no state between calls and do not depend on each other.
 */
#include "core/gameplay/picture_helpers.h"

#include "kiln/graphics/screen.h"

namespace plumwick {

using namespace kiln;

std::shared_ptr<Texture> Extensions::CreateTextureFromAtlas(const Texture& atlas, const Rect& rect, int fullWidth,
                                                            int fullHeight) {
  const std::vector<Color32>& source = atlas.GetPixels().data;
  // Fractions are cut off. A negative start becomes 0 without shortening the width: x = -5 with
  // width 10 reads columns 0 to 9.
  const int x0 = std::clamp(static_cast<int>(rect.x), 0, fullWidth);
  const int y0 = std::clamp(static_cast<int>(rect.y), 0, fullHeight);
  const int width = std::clamp(static_cast<int>(rect.width), 0, fullWidth);
  const int height = std::clamp(static_cast<int>(rect.height), 0, fullHeight);
  if (width == 0 || height == 0) return nullptr;
  // The product is taken in 64 bits so that it cannot overflow. Only the number of pixels is
  // checked here; rows are stepped by fullWidth, so it has to be the atlas's real width.
  if (int64_t{fullWidth} * fullHeight > std::ssize(source)) {
    throw Error("an atlas of {} x {} pixels is smaller than {} x {}", atlas.Width(), atlas.Height(), fullWidth,
                fullHeight);
  }
  Pixels cropped(width, height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // With fullWidth 100, x 90 and width 20, the first ten columns are 90 to 99 and the other
      // ten repeat column 99.
      const int from = std::min(y0 + row, fullHeight - 1) * fullWidth + std::min(x0 + column, fullWidth - 1);
      cropped.At(column, row) = source[from];
    }
  }
  return std::make_shared<Texture>(std::move(cropped), TextureFormat::kRgba, false);
}

Rect Extensions::BestFit(const Texture& texture, float width, float height, float scale, bool isRotate) {
  const float aspect = isRotate ? float(texture.Height()) / texture.Width() : float(texture.Width()) / texture.Height();
  Vector2 size;
  // The height decides when the box is at least as wide in proportion as the picture. A 200 x 100
  // texture in a 100 x 100 box has aspect 2, so the width decides: the result is (0, 25, 100, 50).
  // Turned, its aspect is 0.5 and the result is (25, 0, 50, 100).
  if (width <= 0 || (height > 0 && width / height >= aspect)) {
    size.y = height * scale;
    size.x = size.y * aspect;
  } else {
    size.x = width * scale;
    size.y = size.x / aspect;
  }
  return {(width - size.x) * 0.5f, (height - size.y) * 0.5f, size.x, size.y};
}

void Extensions::ChangeSkin(UiSkeleton& skeleton, const std::string& skinName) { skeleton.ChangeSkin(skinName); }

std::vector<std::shared_ptr<Texture>> Extensions::ToTextureArray(const std::vector<Value>& objects) {
  std::vector<std::shared_ptr<Texture>> textures;
  // Every element yields one entry, so indices match those of the input.
  for (const Value& object : objects) textures.push_back(object.As<std::shared_ptr<Texture>>());
  return textures;
}

int Extensions::CountCornersVisibleFrom(const UiRect& rect, const Camera& camera) {
  const Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  int count = 0;
  // Each corner inside adds 1; edges and area are not tested.
  for (const Vector3& corner : rect.WorldCorners()) count += screen.Contains(camera.WorldToScreenPoint(corner));
  return count;
}

}  // namespace plumwick
