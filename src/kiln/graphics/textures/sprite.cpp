/*
 * Describes a part of a texture by pixel rectangle, pivot, scale and border, and derives its
 * texture coordinates and its size in the world from them. The constructor checks every number, so
 * the methods divide and scale without checking again. A sprite keeps its texture alive, and can
 * stand in for it where a Texture is asked for.
 */
#include "kiln/graphics/textures/sprite.h"

#include <cmath>

#include "kiln/system/error.h"

namespace kiln {

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
               const Vector4& border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit), border_(border) {
  // Tests the member, because the parameter has already been moved from.
  if (!texture_) throw Error("a sprite needs a texture");
  // Phrased as what must hold, so NaN fails the comparisons and is refused. The slack of 0.01
  // forgives float rounding: in a texture 100 wide, a right edge at 100.005 passes and one at
  // 100.02 does not.
  const bool isInside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                        rect.x + rect.width <= texture_->Width() + 0.01f &&
                        rect.y + rect.height <= texture_->Height() + 0.01f;
  if (!isInside) {
    throw Error("the rectangle ({}, {}, {}, {}) does not lie inside a texture of {} x {}", rect.x, rect.y, rect.width,
                rect.height, texture_->Width(), texture_->Height());
  }
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) throw Error("a sprite's pixels a unit must be above 0");
  // The border is left, bottom, right, top in x, y, z, w. Opposite sides may just meet: 6 and 4 in
  // a width of 10 pass, 6 and 5 do not. The pivot may lie outside the rectangle.
  if (!IsFinite(pivot) || !IsFinite(border) || glm::any(glm::lessThan(border, Vector4(0))) ||
      border.x + border.z > rect.width || border.y + border.w > rect.height) {
    throw Error("a sprite's pivot and border must be finite, and its border inside it");
  }
  name = texture_->name;
}

// The size is read before the other constructor can check the pointer, so null gets an empty
// rectangle here and is refused there.
Sprite::Sprite(const std::shared_ptr<Texture>& texture)
    : Sprite(texture, texture ? Rect{0, 0, texture->Size().x, texture->Size().y} : Rect{}) {}

// Divides by the texture's present size. In a texture 256 wide, a rectangle at x 64 with width 64
// gives 0.25 and 0.25.
Rect Sprite::UvRect() const {
  const Vector2 size = texture_->Size();
  return {rect_.x / size.x, rect_.y / size.y, rect_.width / size.x, rect_.height / size.y};
}

// The pivot lands on the origin. With 200 x 100 pixels at 100 a unit and pivot (0.5, 0), the
// rectangle starts at (-1, 0) and measures 2 x 1.
Rect Sprite::LocalRect() const {
  const Vector2 size = rect_.Size() / pixelsPerUnit_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Bounds Sprite::GetBounds() const {
  const Rect local = LocalRect();
  return Bounds::Between({local.Min(), 0}, {local.Max(), 0});
}

// The sprite's own classes go first, so a class that it shares with Texture gives the sprite. The
// counterpart, Texture::As, gives a sprite for a texture.
Value Sprite::As(const ClassInfo* wanted) {
  Value own = Asset::As(wanted);
  if (!own.HasValue() && wanted && ClassOf<Texture>().IsA(*wanted)) return Value(texture_);
  return own;
}

void Sprite::Describe(Class<Sprite>& c) {
  c.Constructor([](std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
     return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, border);
   })
      .Names({"texture", "rect", "pivot", "pixelsPerUnit", "border"})
      .Defaults(Vector2(0.5f), kDefaultPixelsPerUnit, Vector4(0))
      .Static("Create",
              [](std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
                return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, border);
              })
      .Names({"texture", "rect", "pivot", "pixelsPerUnit", "border"})
      .Defaults(Vector2(0.5f), kDefaultPixelsPerUnit, Vector4(0))
      .Property("texture", &Sprite::GetTexture)
      .Property("rect", &Sprite::GetRect)
      .Property("pivot", &Sprite::Pivot)
      .Property("pixelsPerUnit", &Sprite::PixelsPerUnit)
      .Property("border", &Sprite::Border)
      .Property("bounds", &Sprite::GetBounds);
}

KILN_CLASS(Sprite);

}  // namespace kiln
