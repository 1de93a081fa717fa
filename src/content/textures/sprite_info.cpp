/*
 * Cuts one sprite out of a sheet's texture and keeps it in the record, so later calls can give the
 * same object. CreateSprite tries the kept sprite first, then clips the rectangle and builds a new
 * one. The caller supplies the texture; the record's own `texture` field is not read here.
 */
#include "content/textures/sprite_info.h"

namespace plumwick {

using namespace kiln;

std::shared_ptr<Sprite> SpriteInfo::CreateSprite(const std::shared_ptr<Texture>& from, bool forceReload) {
  if (!from || !from->IsAlive()) return nullptr;
  // The kept sprite is not compared with `from`: while its texture lives, a new texture, rect or
  // border shows only through isDirty or forceReload.
  if (sprite && sprite->GetTexture()->IsAlive() && !isDirty && !forceReload) return sprite;
  isDirty = false;
  Rect area = rect;
  if (area.width == 0 || area.height == 0) {
    area.width = static_cast<float>(from->Width());
    area.height = static_cast<float>(from->Height());
  }
  // On a texture 100 wide, x = -10 with width 50 gives left 0 and right 40, so the sprite is 40
  // wide.
  const float left = std::max(area.x, 0.0f);
  const float bottom = std::max(area.y, 0.0f);
  const float right = std::min(area.x + area.width, static_cast<float>(from->Width()));
  const float top = std::min(area.y + area.height, static_cast<float>(from->Height()));
  // The negated tests also turn away NaN, which `<=` would let through.
  if (!(right > left) || !(top > bottom)) return nullptr;  // nothing of it lies on the texture
  sprite = std::make_shared<Sprite>(from, Rect{left, bottom, right - left, top - bottom}, pivot,
                                    Sprite::kDefaultPixelsPerUnit, border);
  sprite->name = name.empty() ? from->name : name;
  return sprite;
}

void SpriteInfo::Describe(Class<SpriteInfo>& c) {
  c.Constructor<>()
      .Field("name", &SpriteInfo::name, kSetting)
      .Field("rect", &SpriteInfo::rect, kSetting)
      .Field("border", &SpriteInfo::border, kSetting)
      .Field("pivot", &SpriteInfo::pivot, kSetting)
      .Field("textureGUID", &SpriteInfo::textureGUID, kSetting)
      .Field("originalName", &SpriteInfo::originalName, kSetting)
      .Field("alignment", &SpriteInfo::alignment, kSetting)
      .Field("sprite", &SpriteInfo::sprite)
      .Field("texture", &SpriteInfo::texture)
      .Field("isDirty", &SpriteInfo::isDirty)
      .Method("CreateSprite", &SpriteInfo::CreateSprite)
      .Names({"texture", "forceReload"});
}

KILN_CLASS(SpriteInfo);

}  // namespace plumwick
