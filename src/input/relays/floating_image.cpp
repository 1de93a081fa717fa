/*
 * Moves the image by the pointer's travel between drag steps; on release it picks the nearest
 * parent edge and leaves the move and its callback to a routine.
 */
#include "input/relays/floating_image.h"

#include "kiln/reflect/class.h"

namespace plumwick {

void FloatingImage::OnDrag(kiln::PointerEvent& event) {
  kiln::UiRect& rect = GetRect();
  if (lastMousePos != kiln::Vector2())
    rect.SetAnchoredPosition(rect.AnchoredPosition() + event.position - lastMousePos);
  lastMousePos = event.position;
}

void FloatingImage::OnEndDrag(kiln::PointerEvent& /*event*/) {
  lastMousePos = {};
  const kiln::Ref<kiln::UiRect> parent = GetRect().Parent();
  if (!parent) return;
  const kiln::Vector2 half = parent->Size() / 2.0f;
  const kiln::Vector2 at = GetRect().AnchoredPosition();
  // `side` keeps the height and `edge` keeps the x, so each distance is the straight way to that
  // edge. In a parent of 400 by 200, half is (200, 100); an image at (150, 60) is 50 from the
  // right side and 40 from the top, so it snaps to (150, 100) and OnAdhereUp is told.
  const kiln::Vector2 side = at.x <= 0 ? kiln::Vector2(-half.x, at.y) : kiln::Vector2(half.x, at.y);
  const kiln::Vector2 edge = at.y <= 0 ? kiln::Vector2(at.x, -half.y) : kiln::Vector2(at.x, half.y);
  if (glm::distance(side, at) <= glm::distance(edge, at)) {
    StartRoutine(Snap(side, at.x <= 0 ? OnAdhereLeft : OnAdhereRight));
  } else {
    StartRoutine(Snap(edge, at.y <= 0 ? OnAdhereDown : OnAdhereUp));
  }
}

// Takes both arguments by value, because OnEndDrag and its locals are gone when the routine
// resumes.
kiln::Routine FloatingImage::Snap(kiln::Vector2 place, Adhere tell) {
  co_await kiln::NextFrame();
  GetRect().SetAnchoredPosition(place);
  tell(&GetRect());
}

void FloatingImage::Describe(kiln::Class<FloatingImage>& c) {
  c.Base<kiln::Image>()
      .Field("OnAdhereLeft", &FloatingImage::OnAdhereLeft)
      .Field("OnAdhereRight", &FloatingImage::OnAdhereRight)
      .Field("OnAdhereUp", &FloatingImage::OnAdhereUp)
      .Field("OnAdhereDown", &FloatingImage::OnAdhereDown)
      .Field("LeftTex", &FloatingImage::LeftTex, kSaved | kScript)
      .Field("RightTex", &FloatingImage::RightTex, kSaved | kScript)
      .Field("UpTex", &FloatingImage::UpTex, kSaved | kScript)
      .Field("DownTex", &FloatingImage::DownTex, kSaved | kScript);
}

KILN_CLASS(FloatingImage);

}  // namespace plumwick
