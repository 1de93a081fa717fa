/*
 * Sorts the frame's touches by their number into calls for one finger or two, and makes no call
 * for three or more. The obstacle flag is settled first and outlives the call, so a blocked
 * gesture stays blocked across frames.
 */
#include "input/touch/finger_reading.h"

#include "kiln/input/input.h"

namespace plumwick {

void FingerReading::Read(kiln::Vector2 viewSize, const std::function<bool(kiln::Vector2)>& isObstacle,
                         FingerHandlers& handlers) {
  using kiln::TouchPhase;
  const std::span<const kiln::Touch> touches = kiln::Input::Touches();
  if (isObstacleTouched) {
    for (const kiln::Touch& touch : touches) {
      if (!touch.IsOver()) return;
    }
    // No return here: a touch that has just ended still reaches the handlers below.
    isObstacleTouched = false;
  } else if (!touches.empty() && touches[0].phase == TouchPhase::kBegan && isObstacle) {
    isObstacleTouched = isObstacle(touches[0].position);
    if (isObstacleTouched) return;
  }

  if (touches.size() == 2) {
    const kiln::Touch& t0 = touches[0];
    const kiln::Touch& t1 = touches[1];
    if (t0.IsOver() || t1.IsOver()) {
      handlers.OnDoubleTouchEnd(t0.IsOver() ? t1.position : t0.position, 0);
      return;
    }
    // Raised to at least 1 against a division by zero. In a 1000 x 500 view, fingers 300 across
    // and 200 down from each other are 0.3 and 0.4 apart, a distance of 0.5.
    const kiln::Vector2 size = glm::max(viewSize, kiln::Vector2(1));
    const float distance = glm::length(t0.position / size - t1.position / size);
    if (t0.phase == TouchPhase::kBegan || t1.phase == TouchPhase::kBegan) {
      handlers.OnDoubleTouchBegin((t0.position + t1.position) / 2.0f, distance);
    } else if (t0.phase == TouchPhase::kMoved || t1.phase == TouchPhase::kMoved) {
      handlers.OnDoubleMoving(distance);
    }
  } else if (touches.size() == 1) {
    const kiln::Touch& touch = touches[0];
    switch (touch.phase) {
      case TouchPhase::kBegan:
        handlers.OnSingleTouchBegin(touch.position);
        break;
      case TouchPhase::kMoved:
        handlers.OnSingleMoving(touch.position);
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCancelled:
        handlers.OnSingleTouchEnd(touch.position);
        break;
      case TouchPhase::kStationary:
        break;
    }
  }
}

}  // namespace plumwick
