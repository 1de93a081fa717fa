#pragma once

#include "kiln/graphics/textures/sprite.h"

namespace plumwick {

/// One named sprite of a sheet: where it lies in the sheet's picture, and the sprite made of it.
struct SpriteInfo {
  /// The record's sprite over `texture`, made again only when it is missing, dirty, forced or its texture is gone.
  /// None without a live texture. A rectangle of zero width or height means the whole texture, and one that sticks out
  /// is cut at the texture's edges.
  std::shared_ptr<kiln::Sprite> CreateSprite(const std::shared_ptr<kiln::Texture>& texture, bool forceReload);

  static void Describe(kiln::Class<SpriteInfo>& c);

  /// An empty name answers every lookup of its sheet.
  std::string name;
  kiln::Rect rect;
  kiln::Vector4 border{0};
  kiln::Vector2 pivot{0.5f};
  std::string textureGUID;
  std::string originalName;
  int alignment = 0;  ///< Kept for the authoring tools.
  std::shared_ptr<kiln::Sprite> sprite;
  std::shared_ptr<kiln::Texture> texture;
  bool isDirty = false;
};

}  // namespace plumwick
