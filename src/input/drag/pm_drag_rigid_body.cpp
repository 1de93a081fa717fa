/*
 * Drags a physics body by a spring force toward the pointer. OnPress records the pointer, lets
 * Grab work out the anchor and the depth, and then Hold swaps in the drag settings; OnDrag only
 * updates the pointer; OnFixedUpdate applies the force through FollowPointer; the release goes to
 * Let, which puts the settings back. Grab must succeed before Hold, because FollowPointer depends
 * on the anchor, touch point and ratio that it stores.
 */
#include "input/drag/pm_drag_rigid_body.h"

#include "kiln/graphics/camera.h"
#include "kiln/input/input.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics.h"
#include "kiln/physics/3d/physics_body.h"

namespace plumwick {
namespace {

// Equals the initial value of mCurrentTouchID. With no finger down FirstTouchId returns it too, so
// a grab by mouse leaves the touch filter in OnPress open.
constexpr int kNoTouch = INT32_MIN;

struct AntiShake {
  std::shared_ptr<kiln::PhysicsMaterial> mAntiShakeMaterial;
};

int FirstTouchId() {
  const std::span<const kiln::Touch> touches = kiln::Input::Touches();
  return touches.empty() ? kNoTouch : touches[0].id;
}

}  // namespace

void PMDragRigidBody::OnCreate() {
  // One material serves every dragged body, made by the first component that is created.
  std::shared_ptr<kiln::PhysicsMaterial>& material = kiln::Service<AntiShake>().mAntiShakeMaterial;
  if (material) return;
  material = std::make_shared<kiln::PhysicsMaterial>();
  material->staticFriction = material->dynamicFriction = material->bounciness = 0;
  // Zero friction alone would still be mixed with the other surface's; by the minimum rule, 0
  // against 0.6 gives 0.
  material->frictionCombine = material->bounceCombine = kiln::CombineRule::kMinimum;
}

void PMDragRigidBody::OnPress(bool isPressed) {
  const int first = FirstTouchId();
  // While a touch holds the body, presses and releases count only if the first touch is still that
  // one: held by id 4, a call that finds id 7 first is ignored.
  if (mCurrentTouchID != kNoTouch && first != mCurrentTouchID) return;
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  mCurScreenPos = {kiln::Input::PointerPosition(), camera ? camera->nearClipPlane : 0};
  if (isPressed) {
    // A press whose ray misses the body grabs nothing: a drag with the last grab's data would pull the body away.
    if (!Grab()) return;
    mCurrentTouchID = first;
    Hold();
  } else {
    mCurrentTouchID = first;
    Let();
  }
}

void PMDragRigidBody::Hold() {
  const kiln::Ref<kiln::PhysicsBody> body = Object().GetComponent<kiln::PhysicsBody>();
  const kiln::Ref<kiln::Collider> collider = Object().GetComponent<kiln::Collider>();
  if (body && !saved_) {
    saved_ = Saved{body->Drag(), body->AngularDrag(), body->useGravity, std::nullopt};
    // An engaged optional that holds null means that the collider had no material, and Let
    // restores that; an empty one means that there is nothing to restore.
    if (IsOpenAntiShake && collider) saved_->material = collider->material;
  }
  if (body) {
    body->SetDrag(Drag);
    body->SetAngularDrag(AngularDrag);
    body->useGravity = UseGravity;
  }
  if (IsOpenAntiShake && collider) collider->material = kiln::Service<AntiShake>().mAntiShakeMaterial;
  // Set before the event, so that its subscribers already see IsDragging as true.
  mIsDragging = true;
  OnTouchBegin.Raise(this);
}

bool PMDragRigidBody::Grab() {
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  if (!camera) return false;
  const kiln::Ray ray = camera->ScreenPointToRay(mCurScreenPos);
  const std::optional<kiln::RayHit> hit = kiln::Physics::CastRay(ray);
  // Compares the objects themselves, so a collider on another object, even a child of this one,
  // does not count as a hit.
  if (!hit || !hit->collider || &hit->collider->Object() != &Object()) return false;
  const kiln::Ref<kiln::PhysicsBody> body = Object().GetComponent<kiln::PhysicsBody>();
  kiln::Vector3 grab = hit->point;
  if (IsCenter) grab = IsMassCenter && body ? body->CenterOfMass() : GetTransform().Position();
  mTargetPointWorld = grab;
  const kiln::Vector3 eye = camera->GetTransform().Position();
  const kiln::Vector3 towardEye = kiln::Normalized(eye - grab);
  const float nearDistance = glm::length(eye - ray.origin);
  // The finger's depth as a multiple of the ray origin's distance from the eye. With the grab
  // point 10 away, ApproachDistance 2 and the origin 0.5 away, it is 8 / 0.5 = 16. Where the
  // pointer later gives an origin 0.6 away, the same ratio puts the point at 9.6. A ray that
  // starts at the eye gets 1, which avoids a division by zero.
  mNearPlaneRatio = nearDistance > 0 ? glm::length(eye - (grab + towardEye * ApproachDistance)) / nearDistance : 1;
  // Kept in the body's own space, so that the anchor moves and turns with it between steps.
  mForceAnchorLocal = GetTransform().InverseTransformPoint(grab);
  mTouchPointWorld = eye + ray.direction * nearDistance * mNearPlaneRatio;
  return true;
}

void PMDragRigidBody::Let() {
  const kiln::Ref<kiln::PhysicsBody> body = Object().GetComponent<kiln::PhysicsBody>();
  if (saved_ && body) {
    body->SetDrag(saved_->drag);
    body->SetAngularDrag(saved_->angularDrag);
    body->useGravity = saved_->useGravity;
    if (saved_->material) {
      if (const kiln::Ref<kiln::Collider> collider = Object().GetComponent<kiln::Collider>()) {
        collider->material = *saved_->material;
      }
    }
  }
  // Dropped even when the body is gone, so that the next hold saves afresh.
  saved_.reset();
  mCurrentTouchID = kNoTouch;
  // The flag is cleared before the event, whose subscribers see the drag as over.
  if (std::exchange(mIsDragging, false)) OnTouchEnd.Raise(this);
}

void PMDragRigidBody::OnDrag(kiln::Vector2 /*delta*/) {
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  mCurScreenPos = {kiln::Input::PointerPosition(), camera ? camera->nearClipPlane : 0};
  // No force is applied here: it waits for the physics step, so its strength does not depend on
  // how often drag messages arrive. The event is raised whether or not the body is held.
  OnMoving.Raise(this);
}

void PMDragRigidBody::OnFixedUpdate() {
  if (!mIsDragging) return;
  FollowPointer();
  // Raised after the force of each physics step while held, even when the pointer rests.
  OnDragging.Raise(this);
}

void PMDragRigidBody::FollowPointer() {
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  const kiln::Ref<kiln::PhysicsBody> body = Object().GetComponent<kiln::PhysicsBody>();
  if (!camera || !body) return;
  const kiln::Ray ray = camera->ScreenPointToRay(mCurScreenPos);
  const kiln::Vector3 eye = camera->GetTransform().Position();
  const kiln::Vector3 under = eye + ray.direction * glm::length(ray.origin - eye) * mNearPlaneRatio;
  // Scales the way from the touch point axis by axis: touched at x = 2 with the finger now at 5, a
  // scale of 0.5 aims at 3.5, and a scale of 0 pins that axis to the touch point.
  mTargetPointWorld = mTouchPointWorld + (under - mTouchPointWorld) * MoveScale;
  const kiln::Vector3 anchor = GetTransform().TransformPoint(mForceAnchorLocal);
  const kiln::Vector3 pull = mTargetPointWorld - anchor;
  // The mass factor makes heavy and light bodies follow alike in impulse mode: a pull of 0.5 with
  // Spring 1 on mass 4 is an impulse of 2, which changes the velocity by 0.5. Applied at the
  // anchor, it also turns a body that is held off its centre of mass.
  body->AddForceAtPoint(pull * Spring * body->Mass(), anchor, DragForceMode);
  if (OpenAngularLimit && glm::length(pull) < AngularLimitRadius) {
    // The clamp keeps the factor below from going negative, which would reverse the spin. If the
    // step is 0.02 s, a damping of 15 takes away 0.3 of the spin per step, while 60 would give 1.2
    // and is cut to 1, a full stop.
    const float damping = kiln::Clamp01(AngularDamping * kiln::Time::kFixedDelta);
    body->SetAngularVelocity(body->AngularVelocity() * (1 - damping));
  }
}

void PMDragRigidBody::Describe(kiln::Class<PMDragRigidBody>& c) {
  // Scripts and saved data find the members by these strings, so changing one breaks whatever uses
  // it.
  c.Event("OnTouchBegin", &PMDragRigidBody::OnTouchBegin)
      .Event("OnTouchEnd", &PMDragRigidBody::OnTouchEnd)
      .Event("OnMoving", &PMDragRigidBody::OnMoving)
      .Event("OnDragging", &PMDragRigidBody::OnDragging)
      .Field("Drag", &PMDragRigidBody::Drag, kSaved | kScript)
      .Field("AngularDrag", &PMDragRigidBody::AngularDrag, kSaved | kScript)
      .Field("UseGravity", &PMDragRigidBody::UseGravity, kSaved | kScript)
      .Field("IsCenter", &PMDragRigidBody::IsCenter, kSaved | kScript)
      .Field("IsMassCenter", &PMDragRigidBody::IsMassCenter, kSaved | kScript)
      .Field("Spring", &PMDragRigidBody::Spring, kSaved | kScript)
      .Field("AngularLimitRadius", &PMDragRigidBody::AngularLimitRadius, kSaved | kScript)
      .Field("AngularDamping", &PMDragRigidBody::AngularDamping, kSaved | kScript)
      .Field("OpenAngularLimit", &PMDragRigidBody::OpenAngularLimit, kSaved | kScript)
      .Field("Tag", &PMDragRigidBody::Tag, kSaved | kScript)
      .Field("MoveScale", &PMDragRigidBody::MoveScale, kSaved | kScript)
      .Field("ApproachDistance", &PMDragRigidBody::ApproachDistance, kSaved | kScript)
      .Field("DragForceMode", &PMDragRigidBody::DragForceMode, kSaved | kScript)
      .Field("IsOpenAntiShake", &PMDragRigidBody::IsOpenAntiShake, kSaved | kScript)
      .Field("eventCamera", &PMDragRigidBody::eventCamera, kSaved | kScript)
      .Property("isDragging", &PMDragRigidBody::IsDragging)
      .Method("OnPress", &PMDragRigidBody::OnPress, kScript | kMessage)
      .Names({"isPressed"})
      .Method("OnDrag", &PMDragRigidBody::OnDrag, kScript | kMessage)
      .Names({"delta"})
      .Method("RemoveFoucs", &PMDragRigidBody::RemoveFoucs);
}

KILN_CLASS(PMDragRigidBody);

}  // namespace plumwick
