#pragma once

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/screen.h"
#include "support/engine_test.h"

namespace test {

/// A screen of 1280 x 720 seen by an orthographic camera for which a unit is a pixel, with the world's origin at the
/// centre of the screen.
class GraphicsTest : public EngineTest {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  GraphicsTest() { kiln::Screen::SetSize(kWidth, kHeight); }

  static kiln::Ref<kiln::Camera> PixelCamera(const kiln::Color& background = kiln::Color::Black()) {
    return kiln::SceneObject::Create("Camera")->AddComponent<kiln::Camera>([&](kiln::Camera& camera) {
      camera.orthographic = true;
      camera.orthographicSize = kHeight / 2.0f;
      camera.backgroundColor = background;
      camera.GetTransform().SetPosition({0, 0, -10});
    });
  }

  /// A square of one colour, `side` pixels across, about its centre.
  static kiln::Ref<kiln::SpriteRenderer> Square(const kiln::Color& color, kiln::Vector3 center, float side,
                                                int order = 0) {
    return kiln::SceneObject::Create("Square")->AddComponent<kiln::SpriteRenderer>([&](kiln::SpriteRenderer& s) {
      s.sprite = std::make_shared<kiln::Sprite>(kiln::Texture::White(), kiln::Rect{0, 0, 1, 1}, kiln::Vector2(0.5f), 1);
      s.color = color;
      s.sortingOrder = order;
      s.GetTransform().SetPosition(center);
      s.GetTransform().SetLocalScale(kiln::Vector3(side, side, 1));
    });
  }

  /// The screen's pixel at so many pixels from its centre.
  static kiln::Color32 At(const kiln::Pixels& screen, int x, int y) {
    return screen.At(kWidth / 2 + x, kHeight / 2 + y);
  }
};

/// Whether two colours are the same but for rounding.
inline bool Near(kiln::Color32 a, kiln::Color32 b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace test

namespace kiln {
inline void PrintTo(const Color32& c, std::ostream* out) {
  *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace kiln
