#pragma once

#include "kiln/graphics/textures/texture.h"

namespace kiln {

/// A rectangle of a texture, with a size in the world. It never changes.
class Sprite : public Asset {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100;

  /// `rect` is in pixels, `pivot` a fraction of it, and `border` the pixels at its left, bottom, right and top that
  /// slicing does not stretch. Throws without a texture, or for numbers that make no sense.
  Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot = Vector2(0.5f),
         float pixelsPerUnit = kDefaultPixelsPerUnit, const Vector4& border = Vector4(0));

  /// The whole texture, about its centre.
  explicit Sprite(const std::shared_ptr<Texture>& texture);

  /// Never null.
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  const Rect& GetRect() const { return rect_; }
  const Vector2& Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const Vector4& Border() const { return border_; }

  /// Its rectangle in texture coordinates.
  Rect UvRect() const;

  /// Its rectangle in units, about its pivot.
  Rect LocalRect() const;
  Bounds GetBounds() const;

  /// Asked for as a Texture, it gives its own.
  Value As(const ClassInfo* wanted) override;

  static void Describe(Class<Sprite>& c);

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  Vector4 border_;
};

}  // namespace kiln
