#pragma once

#include "kiln/graphics/renderers/renderer.h"
#include "kiln/graphics/textures/sprite.h"

namespace kiln {

/// Draws a sprite. Those that follow each other with one texture and one material make one draw call.
class SpriteRenderer : public Renderer {
 public:
  Bounds LocalBounds() const override;
  void Submit(DrawQueue& queue, const DrawOrder& order) override;

  static void Describe(Class<SpriteRenderer>& c);

  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

 private:
  /// The sprite's rectangle, whose sides are negative where it is flipped.
  Rect FlippedRect() const;
};

}  // namespace kiln
