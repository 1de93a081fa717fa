#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/ui/image.h"

namespace kiln {
class Texture;
}

namespace plumwick {

/// An image that the user drags freely and that snaps, a frame after the release, to the nearest edge of its parent,
/// the sides before the top and bottom when both are as near. It expects its anchors in its parent's middle.
class FloatingImage : public kiln::Image,
                      public kiln::BeginDragHandler,
                      public kiln::DragHandler,
                      public kiln::EndDragHandler {
 public:
  using Adhere = kiln::Callback<void(kiln::Ref<kiln::UiRect>)>;

  Adhere OnAdhereLeft, OnAdhereRight, OnAdhereUp, OnAdhereDown;
  /// For a scene to fill; the image itself does not read them.
  std::shared_ptr<kiln::Texture> LeftTex, RightTex, UpTex, DownTex;

  void OnBeginDrag(kiln::PointerEvent& /*event*/) override {}
  void OnDrag(kiln::PointerEvent& event) override;
  void OnEndDrag(kiln::PointerEvent& event) override;

  static void Describe(kiln::Class<FloatingImage>& c);

 private:
  kiln::Routine Snap(kiln::Vector2 place, Adhere tell);

  /// (0, 0) is none: the next drag step only records where the pointer is.
  kiln::Vector2 lastMousePos;
};

}  // namespace plumwick
