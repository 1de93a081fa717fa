#pragma once

#include <functional>

#include "kiln/math/math.h"

namespace plumwick {

/// What one and two fingers do, as FingerReading tells it. Positions are screen pixels; a distance is normalised so
/// that the diagonal of the whole view is the square root of 2.
struct FingerHandlers {
  virtual ~FingerHandlers() = default;
  virtual void OnSingleTouchBegin(kiln::Vector2 posInScreen) = 0;
  virtual void OnSingleMoving(kiln::Vector2 posInScreen) = 0;
  virtual void OnSingleTouchEnd(kiln::Vector2 posInScreen) = 0;
  virtual void OnDoubleTouchBegin(kiln::Vector2 focusInScreen, float distance) = 0;
  virtual void OnDoubleMoving(float distance) = 0;
  /// With the position of the finger that stays, or of the first when both go.
  virtual void OnDoubleTouchEnd(kiln::Vector2 position, float ignored) = 0;
};

/// Reads the screen's touches once a frame into one- and two-finger events. A touch that begins on an obstacle blocks
/// every event until no finger is left down; the frame in which the last one lifts still tells its end.
class FingerReading {
 public:
  /// Whether the current touches are blocked.
  bool isObstacleTouched = false;

  /// `viewSize` normalises the distance between two fingers; `isObstacle` is asked of the first touch as it begins.
  void Read(kiln::Vector2 viewSize, const std::function<bool(kiln::Vector2)>& isObstacle, FingerHandlers& handlers);
};

}  // namespace plumwick
