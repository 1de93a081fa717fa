#pragma once

#include "input/touch/finger_reading.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Reads the screen's touches once a frame and tells of one finger and of two, with screen positions and a normalised
/// distance between two fingers. A touch that begins on a collider seen by the UI camera blocks every event until all
/// fingers are up.
class PMGestureProcessor : public kiln::Component, private FingerHandlers {
 public:
  kiln::Event<kiln::Vector2> onSingleTouchBegin, onSingleMoving, onSingleTouchEnd;
  /// The centre of the two fingers, and their distance.
  kiln::Event<kiln::Vector2, float> onDoubleTouchBegin;
  kiln::Event<float> onDoubleMoving;
  /// The finger that stays, and 0.
  kiln::Event<kiln::Vector2, float> onDoubleTouchEnd;

  bool UIObstacle = true;

  static void Describe(kiln::Class<PMGestureProcessor>& c);

 private:
  void OnUpdate() override;

  void OnSingleTouchBegin(kiln::Vector2 position) override { onSingleTouchBegin.Raise(position); }
  void OnSingleMoving(kiln::Vector2 position) override { onSingleMoving.Raise(position); }
  void OnSingleTouchEnd(kiln::Vector2 position) override { onSingleTouchEnd.Raise(position); }
  void OnDoubleTouchBegin(kiln::Vector2 focus, float distance) override { onDoubleTouchBegin.Raise(focus, distance); }
  void OnDoubleMoving(float distance) override { onDoubleMoving.Raise(distance); }
  void OnDoubleTouchEnd(kiln::Vector2 position, float zero) override { onDoubleTouchEnd.Raise(position, zero); }

  FingerReading reading_;
};

}  // namespace plumwick
