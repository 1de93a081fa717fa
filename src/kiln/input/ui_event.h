#pragma once

#include <memory>

#include "kiln/object/scene_object.h"

namespace kiln {

class Camera;

/// The pointer of the mouse's primary button; the other two count on downwards. A finger's pointer has its touch id.
inline constexpr int kMousePointer = -1;

enum class PointerButton { kPrimary, kSecondary, kMiddle };
enum class MoveDirection { kLeft, kUp, kRight, kDown, kNone };

/// What a raycaster found under a point of the screen.
struct PointerHit {
  Ref<SceneObject> object;
  Ref<Camera> camera;  ///< None for an overlay canvas, which is in front of whatever a camera shows.
  Vector3 worldPosition;
  Vector3 worldNormal;

  // Among the hits of cameras of one depth, the highest layer is in front, then the highest order, then the nearest.
  // Of hits that are equal in all three, the one that was listed first is in front.
  int sortingLayer = 0;  ///< The layer's place in the drawing order.
  int sortingOrder = 0;
  float distance = 0;

  static void Describe(Class<PointerHit>& c);
};

/// What a handler is told. Always held by a shared pointer, so that a handler can keep it or pass it to a script.
class UiEvent : public std::enable_shared_from_this<UiEvent> {
 public:
  virtual ~UiEvent() = default;

  static void Describe(Class<UiEvent>& c);
};

/// An arrow key, for the selected object.
class MoveEvent : public UiEvent {
 public:
  MoveDirection direction = MoveDirection::kNone;
  Vector2 vector;

  static void Describe(Class<MoveEvent>& c);
};

/// The state of one finger or mouse button, in screen pixels. One record serves a pointer for as long as it lasts, so
/// one that is kept goes on changing.
class PointerEvent : public UiEvent {
 public:
  int pointerId = kMousePointer;
  PointerButton button = PointerButton::kPrimary;
  Vector2 position;
  Vector2 delta;  ///< Since the last frame.
  Vector2 pressPosition;
  Vector2 scrollDelta;

  PointerHit hit;  ///< What is under the pointer now.
  PointerHit pressHit;
  Ref<SceneObject> pressed;  ///< Who took the press, and so gets the release.
  Ref<SceneObject> dragged;  ///< Who gets the drag, if it comes to one.

  bool isDragging = false;
  bool isEligibleForClick = false;

  /// Clear it when told of a potential drag, and the drag begins with the slightest move.
  bool usesDragThreshold = true;

  /// The camera through which the press was seen; none on an overlay canvas.
  Ref<Camera> PressCamera() const { return pressHit.camera; }

  std::shared_ptr<PointerEvent> Shared() { return std::static_pointer_cast<PointerEvent>(shared_from_this()); }

  static void Describe(Class<PointerEvent>& c);
};

}  // namespace kiln
