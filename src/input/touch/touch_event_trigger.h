#pragma once

#include <map>

#include "input/touch/touch_event_data.h"
#include "kiln/input/event_handlers.h"

namespace kiln {
class Camera;
}

namespace plumwick {

/// The pointer id that means no pointer.
inline constexpr int kNoPointer = INT32_MIN;

/// Follows each pointer that presses its object: where it pressed, where it was and is, whether it has dragged out past
/// a threshold that grows with the screen's height, and in which direction. The touch source of the gesture components
/// and of scripts, which add it with Get.
///
/// The world point of a screen point lies on the plane through the object that faces the press camera. A press seen
/// through no camera (an overlay canvas) has no such plane: its world fields hold the screen point itself.
class TouchEventTrigger : public kiln::Component,
                          public kiln::PointerDownHandler,
                          public kiln::DragHandler,
                          public kiln::PointerUpHandler,
                          public kiln::PointerClickHandler {
 public:
  using TouchEventDelegate = kiln::Callback<void(kiln::Ref<kiln::SceneObject> sender, TouchEventData data)>;

  TouchEventDelegate onTouchBegan;
  TouchEventDelegate onTouchMoved;
  TouchEventDelegate onTouchEnded;
  /// Only for a click that stayed within the threshold of its press.
  TouchEventDelegate onClick;

  /// Whether a second pointer is followed while one is.
  bool allowOverlapMultiFinger = false;
  float dragOutSensitivity = 1;

  static kiln::Ref<TouchEventTrigger> Get(kiln::Ref<kiln::SceneObject> object);

  void OnPointerDown(kiln::PointerEvent& event) override;
  void OnDrag(kiln::PointerEvent& event) override;
  void OnPointerUp(kiln::PointerEvent& event) override;
  void OnPointerClick(kiln::PointerEvent& event) override;

  /// Puts physics raycasters, 2D and 3D, on the camera so that colliders seen through it are hit. Positions always
  /// come from each event's own press camera.
  void SetEventCamera(kiln::Ref<kiln::Camera> camera);

  /// Drops the four callbacks; what it follows stays.
  void Clear();

  /// Silences the moves, the end and the click of the latest pointer, until its click forgets it.
  void BreakMoveAndEnd();

  /// Whether the latest pointer has dragged out in a direction, in degrees, from `minValue` to `maxValue`: 0 to the
  /// right, 90 up, 180 to the left, -90 down.
  bool IsDragOut(float minValue, float maxValue) const;

  /// The engine's event system needs no object: it runs as soon as a raycaster does, which SetEventCamera provides.
  static void InitEventSystem() {}

  /// How far, in pixels, a pointer moves from its press before it has dragged out.
  float DragOutThreshold() const;

  static void Describe(kiln::Class<TouchEventTrigger>& c);

 private:
  void OnCreate() override;

  /// False when another pointer is followed, this one is not, and overlapping is off.
  bool PassesGate(int pointerId) const;
  kiln::Vector3 WorldPoint(const kiln::PointerEvent& event) const;
  void ResetAllPointersData();
  void ResetPointerData(int pointerId);

  /// What is known of one pointer, from its press until its click.
  struct Tracked {
    TouchEventData data;
    bool isBroken = false;
    bool isDragOutFinished = false;
    float dragOutDirection = 0;
  };

  const Tracked* Current() const;

  std::map<int, Tracked> pointers_;
  int m_CurrentPointerId = kNoPointer;
  kiln::Ref<kiln::Camera> m_EventCamera;
};

}  // namespace plumwick
