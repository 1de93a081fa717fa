#pragma once

#include "kiln/object/scene_object.h"

namespace kiln {

enum class ScaleMode { kConstant, kWithScreen };

enum class ScreenMatch {
  kWidthOrHeight,  ///< By `matchWidthOrHeight`: 0 keeps the reference width, 1 the height.
  kExpand,         ///< The canvas is at least as large as the reference both ways.
  kShrink,         ///< It is at most as large.
};

/// Says how many screen pixels a unit of the root canvas on its object covers. A change shows in the same frame;
/// Canvas::Fit applies it at once.
class CanvasScaler final : public Component {
 public:
  ScaleMode mode = ScaleMode::kWithScreen;
  float scaleFactor = 1;  ///< For kConstant.
  Vector2 referenceResolution{1280, 720};
  ScreenMatch screenMatch = ScreenMatch::kWidthOrHeight;
  float matchWidthOrHeight = 0.5f;

  /// 1 when its settings make no sense.
  float ScaleFor(const Vector2& screenSize) const;

  static void Describe(Class<CanvasScaler>& c);

 private:
  void OnEnable() override;
};

}  // namespace kiln
