#pragma once

#include <optional>

#include "kiln/kiln.h"
#include "kiln/physics/body_base.h"

namespace kiln {
class PhysicsMaterial;
class Camera;
}  // namespace kiln

namespace plumwick {

/// Lets a finger drag a 3D physics body like a spring: each physics step pulls the grab point toward the point under
/// the finger, so that the body follows with inertia and collides on the way. It answers "OnPress" (bool) and "OnDrag"
/// (the drag's delta, not used), which a relay of the scene sends. While held the body has the drag settings below; its
/// own come back at the release. They are saved once for each hold, so a second press cannot lose them, and a release
/// restores only what a press saved. A press whose ray does not reach the body first holds nothing, and raises nothing
/// at its release either.
class PMDragRigidBody : public kiln::Component {
 public:
  using EventDragRigidBody = kiln::Event<kiln::Ref<PMDragRigidBody>>;

  EventDragRigidBody OnTouchBegin, OnTouchEnd, OnMoving, OnDragging;
  float Drag = 10;
  float AngularDrag = 3;
  bool UseGravity = false;
  /// Grab at a fixed point of the body: its centre of mass, or its position; otherwise where it was touched.
  bool IsCenter = true;
  bool IsMassCenter = true;
  float Spring = 1;
  float AngularLimitRadius = 0.1f;
  float AngularDamping = 15;
  bool OpenAngularLimit = false;
  int Tag = 0;
  kiln::Vector3 MoveScale{1};
  /// How much nearer to the camera than the grab point the finger's depth is.
  float ApproachDistance = 0;
  kiln::ForceMode DragForceMode = kiln::ForceMode::kImpulse;
  /// Frictionless and not bouncing while held.
  bool IsOpenAntiShake = false;
  kiln::Ref<kiln::Camera> eventCamera;  ///< Not read: rays use the main camera.

  void OnPress(bool isPressed);
  void OnDrag(kiln::Vector2 delta);
  void RemoveFoucs() {}

  bool IsDragging() const { return mIsDragging; }

  static void Describe(kiln::Class<PMDragRigidBody>& c);

 private:
  struct Saved {
    float drag;
    float angularDrag;
    bool useGravity;
    std::optional<std::shared_ptr<kiln::PhysicsMaterial>> material;
  };

  void OnCreate() override;
  void OnFixedUpdate() override;

  void Hold();
  void Let();
  /// False when the pointer's ray does not reach this object first; the grab is then left as it was.
  bool Grab();
  void FollowPointer();

  std::optional<Saved> saved_;
  int mCurrentTouchID = INT32_MIN;
  bool mIsDragging = false;
  kiln::Vector3 mForceAnchorLocal;
  kiln::Vector3 mTargetPointWorld;
  kiln::Vector3 mCurScreenPos;
  kiln::Vector3 mTouchPointWorld;
  float mNearPlaneRatio = 1;
};

}  // namespace plumwick
