/*
 * Turns drags, wheel scrolls and calls from script into one list position, counted in items, and
 * reports it through onUpdatePosition. OnUpdate runs one of three motions a frame: a held drag_
 * goes before a glide_, and with neither set Coast lets the list run on, spring back or snap. The
 * drag handlers place the list themselves, while OnUpdate measures their speed from how far
 * position_ moved since previous_, so that a release has a velocity_ to coast on.
 */
#include "input/scroll/scroll_position_controller.h"

#include "kiln/tween/ease.h"

namespace plumwick {
namespace {

/// Below this, in items a second, a coasting list stops.
constexpr float kSlowestCoast = 0.01f;

}  // namespace

void ScrollPositionController::SetDataCount(int count) {
  if (count < 0) throw kiln::Error("a list cannot hold {} items", count);
  dataCount_ = count;
  // Shrinking from 10 items to 4 at position 8 brings the list to 3, without a call to
  // onUpdatePosition. A held drag is left alone, since OnDrag works out its position anew and
  // applies the limits itself.
  if (movementType != kiln::ScrollMovement::kUnrestricted && !drag_) position_ = Clamped(position_);
}

void ScrollPositionController::SetPosition(float position) {
  if (!std::isfinite(position)) throw kiln::Error("a scroll position must be finite");
  // A glide left running would pull the list off this position at the next OnUpdate.
  glide_.reset();
  velocity_ = 0;
  Move(position);
}

void ScrollPositionController::Move(float position) {
  // Stored before the callback, so that a listener that asks for Position() gets the new one.
  position_ = position;
  onUpdatePosition(position_);
}

float ScrollPositionController::ViewLength() const {
  const kiln::Vector2 size = Viewport().Size();
  return directionOfRecognize == ScrollDirection::Vertical ? size.y : size.x;
}

std::optional<float> ScrollPositionController::ItemsFrom(const kiln::PointerEvent& event) const {
  const std::optional<kiln::Vector2> at = Viewport().ScreenToLocal(event.position, event.PressCamera());
  if (!at || !drag_) return std::nullopt;
  const kiln::Vector2 moved = *at - drag_->pointerStart;
  const float length = ViewLength();
  if (length <= 0) return 0.0f;
  // Pushing the list up, or to the left, brings later items in.
  const float pixels = directionOfRecognize == ScrollDirection::Vertical ? moved.y : -moved.x;
  // Moving 100 up a viewport 500 high at a sensitivity of 5 gives 100 / 500 x 5 = 1 item.
  return pixels / length * scrollSensitivity;
}

void ScrollPositionController::ScrollTo(int index, float duration) {
  // A finger still down loses its hold: OnDrag does nothing until another OnBeginDrag.
  drag_.reset();
  const float to = Clamped(static_cast<float>(index));
  if (duration <= 0) {
    SetPosition(to);
  } else {
    StartGlide(to, duration, false);
  }
}

void ScrollPositionController::StartGlide(float to, float seconds, bool selects) {
  velocity_ = 0;
  glide_ = Glide{position_, to, seconds, 0, selects};
}

void ScrollPositionController::OnInitializePotentialDrag(kiln::PointerEvent& event) {
  if (event.button == kiln::PointerButton::kPrimary) velocity_ = 0;
}

void ScrollPositionController::OnBeginDrag(kiln::PointerEvent& event) {
  if (event.button != kiln::PointerButton::kPrimary || drag_) return;
  const std::optional<kiln::Vector2> start = Viewport().ScreenToLocal(event.position, event.PressCamera());
  if (!start) return;
  glide_.reset();
  drag_ = Drag{event.pointerId, *start, position_};
  // previous_ is kept up only during a drag, so without this the first speed would include all
  // that the list has moved since the last one.
  previous_ = position_;
}

void ScrollPositionController::OnDrag(kiln::PointerEvent& event) {
  if (!drag_ || drag_->pointerId != event.pointerId) return;
  const std::optional<float> items = ItemsFrom(event);
  if (!items) return;
  // Counted from where the drag began, not from the last event, so that the elastic stretch is not
  // applied to an already stretched position.
  float position = drag_->positionStart + *items;
  if (movementType != kiln::ScrollMovement::kUnrestricted) {
    const float held = Clamped(position);
    position = movementType == kiln::ScrollMovement::kClamped
                   ? held
                   : held + kiln::ElasticStretch(position - held, scrollSensitivity);
  }
  Move(position);
}

void ScrollPositionController::OnEndDrag(kiln::PointerEvent& event) {
  if (drag_ && drag_->pointerId == event.pointerId) drag_.reset();
}

void ScrollPositionController::OnScroll(kiln::PointerEvent& event) {
  const kiln::Vector2 notches = event.scrollDelta;
  // The axis that turned further counts, y on a tie: a delta of (0, -1) moves one item on.
  const float turned = std::abs(notches.y) >= std::abs(notches.x) ? -notches.y : notches.x;
  float position = position_ + turned;
  if (movementType != kiln::ScrollMovement::kUnrestricted) position = Clamped(position);
  SetPosition(position);
  // Must follow SetPosition, which drops any glide. From 2.7 it goes on to 3 and selects it.
  if (snapEnable) StartGlide(std::round(position_), snapDuration, true);
}

void ScrollPositionController::OnDisable() {
  drag_.reset();
  glide_.reset();
  velocity_ = 0;
}

void ScrollPositionController::OnUpdate() {
  const float seconds = kiln::Time::UnscaledDelta();
  if (seconds <= 0) return;
  if (drag_) {
    if (inertia) {
      const float speed = (position_ - previous_) / seconds;
      velocity_ = std::lerp(velocity_, speed, kiln::Clamp01(seconds * kiln::kScrollSpeedFollowing));
    }
    previous_ = position_;
    return;
  }
  if (glide_) {
    Glide& glide = *glide_;
    glide.elapsed += seconds;
    const float t = kiln::Clamp01(glide.elapsed / glide.seconds);
    Move(std::lerp(glide.from, glide.to, kiln::Evaluate(kiln::Ease::kCubicOut, t)));
    if (t >= 1) {
      // Copied and cleared before the callback, so that a listener can start a new glide with
      // ScrollTo and not have it wiped here.
      const Glide done = glide;
      glide_.reset();
      if (done.selects) onItemSelected(static_cast<int>(std::lround(done.to)));
    }
    return;
  }
  Coast(seconds);
}

// Past an end it springs back; inside it slows at the deceleration rate, and snaps once slow enough.
void ScrollPositionController::Coast(float seconds) {
  if (dataCount_ == 0) return;
  const float held = Clamped(position_);
  if (movementType == kiln::ScrollMovement::kElastic && std::abs(held - position_) > 1e-4f) {
    StartGlide(held, std::max(elasticity, 0.01f), snapEnable);
    return;
  }
  if (inertia && std::abs(velocity_) > kSlowestCoast) {
    // The power of the elapsed time makes the slowing independent of the frame rate: at a rate of
    // 0.03, a speed of 10 falls to about 7 after 0.1 seconds and to 0.3 after a whole one.
    velocity_ *= std::pow(kiln::Clamp01(decelerationRate), seconds);
    float position = position_ + velocity_ * seconds;
    if (movementType == kiln::ScrollMovement::kClamped) position = Clamped(position);
    Move(position);
    // Below the threshold it falls through to the snap; with snapping off it coasts on down to
    // kSlowestCoast.
    if (!(snapEnable && std::abs(velocity_) < snapVelocityThreshold)) return;
  }
  velocity_ = 0;
  if (snapEnable) {
    const float nearest = std::round(position_);
    // A list already on an item starts no glide, so resting there does not raise onItemSelected
    // again and again.
    if (std::abs(nearest - position_) > 1e-4f) {
      StartGlide(nearest, snapDuration, true);
    }
  }
}

void ScrollPositionController::Describe(kiln::Class<ScrollPositionController>& c) {
  c.Field("viewport", &ScrollPositionController::viewport, kSaved | kScript)
      .Field("directionOfRecognize", &ScrollPositionController::directionOfRecognize, kSaved | kScript)
      .Field("movementType", &ScrollPositionController::movementType, kSaved | kScript)
      .Field("elasticity", &ScrollPositionController::elasticity, kSaved | kScript)
      .Field("scrollSensitivity", &ScrollPositionController::scrollSensitivity, kSaved | kScript)
      .Field("inertia", &ScrollPositionController::inertia, kSaved | kScript)
      .Field("decelerationRate", &ScrollPositionController::decelerationRate, kSaved | kScript)
      .Field("snapEnable", &ScrollPositionController::snapEnable, kSaved | kScript)
      .Field("snapVelocityThreshold", &ScrollPositionController::snapVelocityThreshold, kSaved | kScript)
      .Field("snapDuration", &ScrollPositionController::snapDuration, kSaved | kScript)
      .Field("onUpdatePosition", &ScrollPositionController::onUpdatePosition)
      .Field("onItemSelected", &ScrollPositionController::onItemSelected)
      .Property("dataCount", &ScrollPositionController::DataCount, &ScrollPositionController::SetDataCount)
      .Property("position", &ScrollPositionController::Position, &ScrollPositionController::SetPosition)
      .Method("ScrollTo", &ScrollPositionController::ScrollTo)
      .Names({"index", "duration"})
      .Method("JumpTo", &ScrollPositionController::JumpTo)
      .Names({"index"});
}

KILN_ENUM(ScrollDirection, Vertical, Horizontal);
KILN_CLASS(ScrollPositionController);

}  // namespace plumwick
