#pragma once

#include "kiln/kiln.h"

namespace kiln {
class CanvasScaler;
class UiRect;
}  // namespace kiln

namespace plumwick {

/// Gives a UI tree two layouts, one for a wide screen and one for a tall one, and follows the screen as it turns or is
/// resized: each rectangle of `rects` takes its place in `wide` or `tall` (the anchored position, then the size delta,
/// as x, y, width and height), and the canvas scaler on the object takes the matching reference resolution. A screen
/// as wide as it is tall counts as wide. The layout is applied before the first frame is drawn and again in the frame
/// of every turn; `onTurned` is raised after a turn, once the rectangles have their new places.
class UiOrientationLayout : public kiln::Component {
 public:
  std::vector<kiln::Ref<kiln::UiRect>> rects;
  std::vector<kiln::Rect> wide;
  std::vector<kiln::Rect> tall;
  kiln::Vector2 wideReference{1280, 720};
  kiln::Vector2 tallReference{720, 1280};
  kiln::Event<> onTurned;

  /// Whether the wide layout is the one in place.
  bool IsWide() const { return isWide_; }

  static void Describe(kiln::Class<UiOrientationLayout>& c);

 private:
  void OnCreate() override;
  void OnLateUpdate() override;
  void Apply(bool isWide);

  bool isWide_ = true;
};

}  // namespace plumwick
