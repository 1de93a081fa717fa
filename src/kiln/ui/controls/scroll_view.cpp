/*
 * Moves the content by drag, wheel and coasting, each of which goes through the virtual
 * SetContentPosition and takes its limits from Travel by way of Clamped. While drag_ is set,
 * OnDrag places the content and the late update derives velocity from its movement; with no drag,
 * the late update hands that velocity to Coast. Comparing with lastPosition_ once a frame reports
 * moves made from outside as well. OnLayout runs the Rebuild stages when a size, the child count
 * or the content itself has changed.
 */
#include "kiln/ui/controls/scroll_view.h"

#include "kiln/reflect/class.h"
#include "kiln/system/time.h"

namespace kiln {
namespace {

/// Below this, in units a second, a coasting content stops.
constexpr float kSlowestCoast = 1;

/// How hard a drag past the end pulls, as a share of the viewport.
constexpr float kRubberStiffness = 0.55f;

/// A critically damped spring towards `target`, which takes about `seconds` to arrive.
float SmoothDamp(float current, float target, float& velocity, float seconds, float delta) {
  seconds = std::max(0.0001f, seconds);
  const float omega = 2 / seconds;
  const float x = omega * delta;
  // Approximates exp(-x) and stays between 0 and 1 for any positive x, so a long frame cannot make
  // the spring blow up. For x = 1 it gives about 0.368.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * delta;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True once the step has reached or passed the target from either side; it then stops there
  // instead of swinging back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace

float ElasticStretch(float over, float length) {
  if (length <= 0) return 0;
  // In a view 100 long, a pull of 100 moves 35.5 and one of 200 moves 52.4. The sign is put back
  // at the end, so both ends stretch alike.
  return (1 - 1 / (std::abs(over) * kRubberStiffness / length + 1)) * length * (over < 0 ? -1.0f : 1.0f);
}

// Measures the content's corners in the viewport's space, then finds how far it can shift until an
// edge of each meets. With a view from 0 to 100 and content from 0 to 300 at position 0, low is 0
// + 100 - 300 = -200 and high is 0, so positions run from -200 to 0.
Rect ScrollView::Travel() const {
  if (!content) return {};
  const UiRect& view = Viewport();
  const Rect viewArea = view.Area();
  const Transform& viewTransform = view.GetTransform();
  Vector2 contentMin(INFINITY), contentMax(-INFINITY);
  for (const Vector3& corner : content->WorldCorners()) {
    const Vector2 local = viewTransform.InverseTransformPoint(corner);
    contentMin = glm::min(contentMin, local);
    contentMax = glm::max(contentMax, local);
  }
  const Vector2 position = content->AnchoredPosition();
  Vector2 low, high;
  for (int axis = 0; axis < 2; ++axis) {
    // Content smaller than the viewport stays where its pivot puts it.
    const float spare = viewArea.Size()[axis] - (contentMax[axis] - contentMin[axis]);
    // Widens the measured content to the viewport's size, which leaves a single position. With 60
    // to spare, a pivot of 0.5 adds 30 on each side; a pivot of 1 adds it all below, which holds
    // the content against the upper end.
    if (spare > 0) {
      const float pivot = content->Pivot()[axis];
      contentMin[axis] -= spare * pivot;
      contentMax[axis] += spare * (1 - pivot);
    }
    low[axis] = position[axis] + viewArea.Max()[axis] - contentMax[axis];
    high[axis] = position[axis] + viewArea.Min()[axis] - contentMin[axis];
  }
  // Rounding can leave high a hair below low, and std::clamp needs its bounds in order.
  return Rect::Between(low, glm::max(low, high));
}

Vector2 ScrollView::Clamped(const Vector2& position) const {
  const Rect travel = Travel();
  Vector2 clamped = position;
  if (horizontal) clamped.x = std::clamp(position.x, travel.x, travel.x + travel.width);
  if (vertical) clamped.y = std::clamp(position.y, travel.y, travel.y + travel.height);
  return clamped;
}

Vector2 ScrollView::NormalizedPosition() const {
  if (!content) return {};
  const Rect travel = Travel();
  const Vector2 position = content->AnchoredPosition();
  Vector2 share;
  for (int axis = 0; axis < 2; ++axis) {
    const float size = travel.Size()[axis];
    // Runs against the position, since the content moves down or left to show its top or right. An
    // axis with no travel reads as 0.
    share[axis] = size > 0 ? Clamp01((travel.Max()[axis] - position[axis]) / size) : 0;
  }
  return share;
}

void ScrollView::SetNormalizedPosition(const Vector2& position) {
  if (!content) return;
  if (!IsFinite(position)) throw Error("a scroll position must be finite");
  const Rect travel = Travel();
  // The inverse of NormalizedPosition: with travel from -200 to 0, a share of 0.25 gives -50.
  // Shares outside 0 to 1 are not limited here.
  SetContentPosition(travel.Max() - position * travel.Size());
  velocity = {};
}

void ScrollView::SetContentPosition(const Vector2& position) {
  if (!content || !IsFinite(position)) return;
  const Vector2 now = content->AnchoredPosition();
  content->SetAnchoredPosition({horizontal ? position.x : now.x, vertical ? position.y : now.y});
}

void ScrollView::Rebuild(LayoutStage stage) {
  // A resize can leave the content past an end. Elastic content is left for Coast to spring back.
  if (stage == LayoutStage::kPostLayout && content && movement == ScrollMovement::kClamped) {
    SetContentPosition(Clamped(content->AnchoredPosition()));
  }
}

std::optional<Vector2> ScrollView::PointerPosition(const PointerEvent& event) const {
  return Viewport().ScreenToLocal(event.position, event.PressCamera());
}

void ScrollView::OnInitializePotentialDrag(PointerEvent& event) {
  if (event.button == PointerButton::kPrimary) velocity = {};
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
  // A second pointer is ignored while drag_ is set, so it cannot make the content jump.
  if (event.button != PointerButton::kPrimary || !content || drag_) return;
  const std::optional<Vector2> start = PointerPosition(event);
  if (!start) return;
  drag_ = Drag{event.pointerId, *start, content->AnchoredPosition()};
}

void ScrollView::OnDrag(PointerEvent& event) {
  if (!drag_ || drag_->pointerId != event.pointerId || !content) return;
  const std::optional<Vector2> at = PointerPosition(event);
  if (!at) return;
  // Worked out from the start of the drag rather than from the last position, so stretching does
  // not pile up and moving the pointer back retraces the path.
  Vector2 position = drag_->contentStart + (*at - drag_->pointerStart);
  const Vector2 clamped = Clamped(position);
  if (movement == ScrollMovement::kClamped) {
    position = clamped;
  } else if (movement == ScrollMovement::kElastic) {
    const Vector2 viewSize = Viewport().Size();
    for (int axis = 0; axis < 2; ++axis) {
      const float over = position[axis] - clamped[axis];
      if (over != 0) position[axis] = clamped[axis] + ElasticStretch(over, viewSize[axis]);
    }
  }
  SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEvent& event) {
  if (drag_ && drag_->pointerId == event.pointerId) drag_.reset();
}

void ScrollView::OnScroll(PointerEvent& event) {
  if (!content || !IsActiveAndEnabled()) return;
  Vector2 delta = event.scrollDelta;
  // A wheel with one axis scrolls whichever way the view does.
  if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta = {0, delta.x};
  if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x)) delta = {delta.y, 0};
  const Vector2 position = content->AnchoredPosition() + Vector2(delta.x, -delta.y) * scrollSensitivity;
  // The wheel stops at the ends even when movement is elastic; only a drag stretches.
  SetContentPosition(movement == ScrollMovement::kUnrestricted ? position : Clamped(position));
  velocity = {};
}

void ScrollView::OnDisable() {
  drag_.reset();
  velocity = {};
  // Without a last position, the first late update after enabling neither raises onValueChanged
  // nor measures a speed across the time spent disabled.
  lastPosition_.reset();
  layout_ = {};
}

void ScrollView::OnLateUpdate() {
  if (!content) return;
  const float seconds = Time::UnscaledDelta();
  const Vector2 position = content->AnchoredPosition();
  if (drag_) {
    if (inertia && seconds > 0 && lastPosition_) {
      const Vector2 speed = (position - *lastPosition_) / seconds;
      // Closes a share of the gap to the measured speed, so one uneven frame does not decide the
      // throw. A frame of 0.02 seconds closes 0.2 of it; from 0.1 seconds on, all of it.
      velocity = glm::mix(velocity, speed, Clamp01(seconds * kScrollSpeedFollowing));
    }
  } else if (seconds > 0) {
    Coast(seconds);
  }
  const Vector2 now = content->AnchoredPosition();
  if (!lastPosition_ || now != *lastPosition_) {
    if (lastPosition_) onValueChanged.Raise(NormalizedPosition());
    lastPosition_ = now;
  }
}

// Off the ends it springs back, or is held; inside them it slows down at the deceleration rate.
void ScrollView::Coast(float seconds) {
  Vector2 position = content->AnchoredPosition();
  const Vector2 clamped = Clamped(position);
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) {
      velocity[axis] = 0;
      continue;
    }
    const float offset = clamped[axis] - position[axis];
    // The spring works even with inertia off. The small tolerance keeps rounding in Clamped from
    // starting it.
    if (movement == ScrollMovement::kElastic && std::abs(offset) > 1e-3f) {
      float speed = velocity[axis];
      position[axis] = SmoothDamp(position[axis], clamped[axis], speed, elasticity, seconds);
      // The spring only creeps up on its target, so the last hundredth of a unit is jumped.
      if (std::abs(position[axis] - clamped[axis]) < 1e-2f) {
        position[axis] = clamped[axis];
        speed = 0;
      }
      velocity[axis] = speed;
    } else if (inertia) {
      // The power makes the slowing independent of the frame rate: at 0.135, a speed of 1000 falls
      // to 135 after a second, however many frames that takes.
      velocity[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), seconds);
      if (std::abs(velocity[axis]) < kSlowestCoast) velocity[axis] = 0;
      position[axis] += velocity[axis] * seconds;
    } else {
      velocity[axis] = 0;
    }
  }
  if (movement == ScrollMovement::kClamped) {
    const Vector2 held = Clamped(position);
    // Without this, speed would linger against the end and carry on if the travel grew.
    if (held.x != position.x) velocity.x = 0;
    if (held.y != position.y) velocity.y = 0;
    position = held;
  }
  SetContentPosition(position);
}

void ScrollView::OnLayout() {
  Fingerprint now;
  now.Add(Viewport().Size(), content ? content->Size() : Vector2(), content ? content->GetTransform().ChildCount() : 0,
          content.Id());
  // An empty lastPosition_ makes the stages run after enabling even if the fingerprint happens to
  // match.
  if (now == layout_ && lastPosition_) return;
  layout_ = now;
  for (const LayoutStage stage : {LayoutStage::kPreLayout, LayoutStage::kLayout, LayoutStage::kPostLayout}) {
    Rebuild(stage);
  }
}

void ScrollView::Describe(Class<ScrollView>& c) {
  c.Field("content", &ScrollView::content, kSaved | kScript)
      .Field("viewport", &ScrollView::viewport, kSaved | kScript)
      .Field("horizontal", &ScrollView::horizontal, kSaved | kScript)
      .Field("vertical", &ScrollView::vertical, kSaved | kScript)
      .Field("movement", &ScrollView::movement, kSaved | kScript)
      .Field("elasticity", &ScrollView::elasticity, kSaved | kScript)
      .Field("inertia", &ScrollView::inertia, kSaved | kScript)
      .Field("decelerationRate", &ScrollView::decelerationRate, kSaved | kScript)
      .Field("scrollSensitivity", &ScrollView::scrollSensitivity, kSaved | kScript)
      .Field("velocity", &ScrollView::velocity)
      .Event("onValueChanged", &ScrollView::onValueChanged)
      .Property("normalizedPosition", &ScrollView::NormalizedPosition, &ScrollView::SetNormalizedPosition)
      .Method("SetContentPosition", &ScrollView::SetContentPosition)
      .Names({"position"})
      .Method("StopMovement", &ScrollView::StopMovement)
      .Method("Rebuild", &ScrollView::Rebuild)
      .Names({"stage"})
      .Method("OnInitializePotentialDrag", &ScrollView::OnInitializePotentialDrag)
      .Names({"event"})
      .Method("OnBeginDrag", &ScrollView::OnBeginDrag)
      .Names({"event"})
      .Method("OnDrag", &ScrollView::OnDrag)
      .Names({"event"})
      .Method("OnEndDrag", &ScrollView::OnEndDrag)
      .Names({"event"})
      .Method("OnScroll", &ScrollView::OnScroll)
      .Names({"event"});
}

KILN_ENUM(ScrollMovement, kUnrestricted, kElastic, kClamped);
KILN_ENUM(LayoutStage, kPreLayout, kLayout, kPostLayout);
KILN_CLASS(ScrollView);

}  // namespace kiln
