/*
 * Builds the quads that show a sprite in the object's rectangle: one for a plain or unsliced
 * picture, up to nine for a sliced one. BuildMesh picks the case and, when slicing, uses Spans
 * once for each axis to find where the pieces meet. AddMeshInputs names the fields that BuildMesh
 * reads, so the two have to change together.
 */
#include "kiln/ui/image.h"

#include "kiln/graphics/textures/sprite.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

/// Three spans along one axis: the near border, the middle and the far border, shrunk where they do not fit.
std::array<float, 4> Spans(float start, float length, float nearBorder, float farBorder) {
  const float borders = nearBorder + farBorder;
  // Borders of 20 and 40 in a length of 30 give a share of 0.5, so they become 10 and 20 and the
  // middle has no length.
  if (borders > length && borders > 0) {
    const float share = length / borders;
    nearBorder *= share;
    farBorder *= share;
  }
  return {start, start + nearBorder, start + length - farBorder, start + length};
}

}  // namespace

void Image::SetNativeSize() {
  if (sprite) TakeSize(sprite->GetRect().Size());
}

void Image::BuildMesh(UiMesh& mesh) {
  Rect area = GetRect().Area();
  if (!sprite) {
    mesh.Use(nullptr);
    mesh.AddQuad(area);
    return;
  }
  mesh.Use(sprite->GetTexture());
  const Rect uv = sprite->UvRect();
  const Vector4 border = sprite->Border();  // left, bottom, right, top, in pixels
  if (!sliced || border == Vector4(0)) {
    const Vector2 size = sprite->GetRect().Size();
    if (preserveAspect && size.x > 0 && size.y > 0 && area.width > 0 && area.height > 0) {
      // A sprite of 100 by 50 in an area of 200 by 200 gets the scale min(2, 4) = 2 and is shown
      // at 200 by 100, centred.
      const float scale = std::min(area.width / size.x, area.height / size.y);
      const Vector2 shown = size * scale;
      area = {area.Center().x - shown.x / 2, area.Center().y - shown.y / 2, shown.x, shown.y};
    }
    mesh.AddQuad(area, uv);
    return;
  }

  const Vector2 texture = sprite->GetTexture()->Size();
  const float scale = std::isfinite(borderScale) && borderScale > 0 ? borderScale : 1;
  const auto xs = Spans(area.x, area.width, border.x * scale, border.z * scale);
  const auto ys = Spans(area.y, area.height, border.y * scale, border.w * scale);
  // borderScale changes only the positions. These stay shares of the whole texture: a border of 8
  // pixels in 256 is 0.03125.
  const std::array<float, 4> us = {uv.x, uv.x + border.x / texture.x, uv.x + uv.width - border.z / texture.x,
                                   uv.x + uv.width};
  const std::array<float, 4> vs = {uv.y, uv.y + border.y / texture.y, uv.y + uv.height - border.w / texture.y,
                                   uv.y + uv.height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect piece = Rect::Between({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]});
      // A side without a border, or a middle without room, leaves pieces that have no area.
      if (piece.width <= 0 || piece.height <= 0) continue;
      mesh.AddQuad(piece, Rect::Between({us[column], vs[row]}, {us[column + 1], vs[row + 1]}));
    }
  }
}

void Image::AddMeshInputs(Fingerprint& inputs) const { inputs.Add(sprite, sliced, borderScale, preserveAspect); }

void Image::Describe(Class<Image>& c) {
  c.Base<Graphic>()
      .Field("sprite", &Image::sprite, kSaved | kScript)
      .Field("sliced", &Image::sliced, kSaved | kScript)
      .Field("borderScale", &Image::borderScale, kSaved | kScript)
      .Field("preserveAspect", &Image::preserveAspect, kSaved | kScript);
}

KILN_CLASS(Image);

}  // namespace kiln
