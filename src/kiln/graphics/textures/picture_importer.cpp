// PNG and JPEG files become textures, which give sprites when sprites are wanted.

#include "kiln/graphics/textures/sprite.h"

namespace kiln {
namespace {

/// A picture's ".meta" file.
struct PictureOptions {
  Vector2 pivot{0.5f};
  Vector4 border{0};
  float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
  TextureWrap wrap = TextureWrap::kClamp;
  TextureFilter filter = TextureFilter::kSmooth;

  /// Whether scripts may read its pixels, at the price of a second copy.
  bool readable = false;
  bool mipmaps = true;

  static void Describe(Class<PictureOptions>& c) {
    c.Field("pivot", &PictureOptions::pivot, kSaved)
        .Field("border", &PictureOptions::border, kSaved)
        .Field("pixelsPerUnit", &PictureOptions::pixelsPerUnit, kSaved)
        .Field("wrap", &PictureOptions::wrap, kSaved)
        .Field("filter", &PictureOptions::filter, kSaved)
        .Field("readable", &PictureOptions::readable, kSaved)
        .Field("mipmaps", &PictureOptions::mipmaps, kSaved);
  }
};

std::shared_ptr<Asset> ImportPicture(AssetFile& file) {
  PictureOptions options;
  file.ReadOptions(options);
  // Decoded beside the frames: a scene's pictures all at once, while it and the graphics side are made ready.
  auto texture = Texture::DecodeInBackground(std::move(file.bytes), options.readable, options.mipmaps);
  texture->wrap = options.wrap;
  texture->filter = options.filter;
  texture->spritePivot = options.pivot;
  texture->spriteBorder = options.border;
  texture->spritePixelsPerUnit = options.pixelsPerUnit;
  // Checked now, so that a bad file is found by whoever imports it and not when it is first drawn.
  Sprite(texture, {0, 0, texture->Size().x, texture->Size().y}, options.pivot, options.pixelsPerUnit, options.border);
  return texture;
}

}  // namespace

KILN_CLASS(PictureOptions);
KILN_IMPORTER(".png", ImportPicture);
KILN_IMPORTER(".jpg", ImportPicture);
KILN_IMPORTER(".jpeg", ImportPicture);

}  // namespace kiln
