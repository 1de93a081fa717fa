/*
 * Moves a sprite with the pointer by means of two flags: Press sets m_isDown, StartDrag sets
 * m_isDragging, and Release clears both. OnUpdate picks one of Press, DragStep and Release a
 * frame, and DragStep calls StartDrag itself while no drag runs. StartDrag stores the target's
 * position, scale and rotation before it changes them, and Release and BackPosition undo the
 * changes from that store. Hover and drop share UnderTrigger, which finds the colliders, and Tell,
 * which sends the messages. The animated ways back disable the component first, so that no new
 * drag starts while the target travels.
 */
#include "input/drag/sprite_drag.h"

#include <limits>

#include "input/colliders/input_tool.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/input/input.h"
#include "kiln/physics/2d/physics_2d.h"
#include "kiln/tween/tweens.h"
#include "kiln/ui/canvas_group.h"

namespace plumwick {
namespace {

// The share of the remaining distance that the target covers in the first step, and what each
// later step adds to it. With the pointer's point 10 units away, the first step covers 3 and the
// second 0.31 of the remaining 7, about 2.17. After some 70 steps the share is 1 and the target
// sits on the point.
constexpr float kFirstFollow = 0.3f;
constexpr float kFollowGain = 0.01f;
constexpr float kLookSeconds = 0.25f;
// Only the tilt at the start takes this long; the turn back in Release uses kLookSeconds.
constexpr float kTiltSeconds = 0.4f;

/// The depths at which the hover and drop test looks.
constexpr float kTriggerDepth = 100;

}  // namespace

void SpriteDrag::OnCreate() {
  if (!dragTarget) dragTarget = &GetTransform();
  // Comes after dragTarget has its fallback, since it copies it.
  if (!triggerPos) triggerPos = dragTarget;
  if (!rayCastCamera) rayCastCamera = kiln::Camera::Main();
  const kiln::Transform& target = Target();
  m_defaultPosition = target.Position();
  m_defaultScale = target.LocalScale();
  m_defaultRotation = target.LocalEulerAngles();
  const kiln::Ref<kiln::SpriteRenderer> first = target.Object().GetComponentInChildren<kiln::SpriteRenderer>(true);
  // RestoreSorting later puts every renderer under the target on this one layer, taken from the
  // first renderer found.
  m_sortLayerName = first ? first->sortingLayerName : "";
  // With no drag layer given, a drag keeps the sprite's own layer and changes the order alone.
  if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

kiln::Transform& SpriteDrag::Target() const { return dragTarget ? *dragTarget : GetTransform(); }

// Without a camera the pointer's screen coordinates serve as world coordinates and `depth` becomes
// z. Callers therefore pass a depth measured from the camera when there is one, and otherwise 0 or
// the target's own z.
kiln::Vector3 SpriteDrag::PointerWorld(float depth) const {
  const kiln::Vector2 pointer = kiln::Input::PointerPosition();
  return rayCastCamera ? rayCastCamera->ScreenToWorldPoint({pointer, depth}) : kiln::Vector3(pointer, depth);
}

void SpriteDrag::OnUpdate() {
  // A second finger pauses a running drag rather than ending it: both flags stay, and the target
  // waits where it is.
  if (kiln::Input::Touches().size() > 1) return;
  if (kiln::Input::PointerWentDown()) {
    // The frame of the press only arms the drag. DragStep runs in a later frame at the earliest,
    // so a press released at once moves nothing.
    Press();
  } else if (m_isDown) {
    if (kiln::Input::IsPointerHeld()) {
      DragStep();
    } else if (kiln::Input::PointerWentUp()) {
      Release();
    }
  }
}

void SpriteDrag::Press() {
  if (m_isDown || InputTool::IsOnUI() || (dragCheckUi && InputTool::CheckMouseOnUI())) return;
  // The point is taken at the target's distance from the camera, so that a press through a
  // perspective view lands on the plane the sprite is in.
  const float depth = rayCastCamera ? rayCastCamera->DistanceTo(Target().Position()) : 0;
  const kiln::Vector3 world = PointerWorld(depth);
  for (const kiln::Ref<kiln::Collider2D>& collider : kiln::Physics2D::CollidersAtPoint(world, dragRayCastMask)) {
    // The collider has to be on this component's own object, even when dragTarget names another
    // object to move.
    if (collider && &collider->Object() == &Object()) {
      m_isDown = true;
      m_downTime = kiln::Time::Real();
      m_mousePressPosition = {kiln::Input::PointerPosition(), 0};
      return;
    }
    // With dragIgnoreTop set, only the first collider in the list counts: if it belongs to
    // something else, the press is dropped. Without it the search goes on, so the sprite can be
    // picked up from beneath others.
    if (dragIgnoreTop) return;
  }
}

void SpriteDrag::DragStep() {
  if (!IsEnabled()) return;
  if (!m_isDragging) StartDrag();
  // StartDrag may have been vetoed, and a subscriber of OnBeginDragAction may have called
  // SetCanDrag(false), so the flag is read again before the target moves.
  if (!m_isDragging) return;
  kiln::Transform& target = Target();
  m_screenPosition = rayCastCamera ? rayCastCamera->WorldToScreenPoint(target.Position()) : target.Position();
  // Using the target's own screen depth keeps the point in the target's plane, so following the
  // pointer does not shift the lift given by dragOffsetZ.
  kiln::Vector3 point = PointerWorld(m_screenPosition.z);
  // Either the target's origin goes to the pointer plus the fixed dragOffset, or the distance
  // measured in StartDrag is kept.
  point += isDragOriginPoint ? kiln::Vector3(dragOffset, 0) : m_dragOffset;
  m_currentPosition = point;
  // Blends from where the target is now, not from where the drag began, so the gap shrinks by the
  // current share in each step.
  target.SetPosition(glm::mix(target.Position(), point, m_dragMoveDamp));
  if (m_dragMoveDamp < 1) m_dragMoveDamp = std::min(1.0f, m_dragMoveDamp + kFollowGain);
  if (sendHoverEvent) {
    const std::vector<kiln::Ref<kiln::Collider2D>> under = UnderTrigger();
    if (under.empty()) {
      // Goes to this object alone, and again in each dragged frame that finds nothing under the
      // trigger.
      Object().SendMessage(onHoverOutMethodName, {}, false);
    } else {
      Tell(under, onHoverMethodName);
    }
  }
  OnDragAction.Raise(this);
}

void SpriteDrag::StartDrag() {
  if (!IsEnabled() || !m_isDown) return;
  if (DragValidCheckEvent && !DragValidCheckEvent()) {
    // m_isDown stays set, which is what makes DragStep ask again in the next held frame. A later
    // yes sets m_canDrag back to true.
    m_canDrag = false;
    return;
  }
  // Raised before the pose is stored, so whatever a subscriber does to the target here becomes
  // part of the pose it returns to.
  OnPrevBeginDragAction.Raise(this);
  m_dragMoveDamp = kFirstFollow;
  m_isDragging = true;
  m_canDrag = true;
  kiln::Transform& target = Target();
  // Stops tweens still running on the target, which would otherwise work against the ones started
  // below.
  kiln::Tweens::Kill(&target.Object());
  // Has to precede the scaling, tilting and lifting below: these three values are what the target
  // returns to, and must not contain the drag's own changes.
  m_cachePosition = target.Position();
  m_cacheScale = target.LocalScale();
  m_cacheRotation = target.LocalEulerAngles();
  if (dragChangeScale != 1) kiln::Tweens::Scale(target, m_cacheScale * dragChangeScale, kLookSeconds);
  if (dragChangeRotate != 0) {
    kiln::Tweens::RotateLocal(target, m_cacheRotation + kiln::Vector3(0, 0, dragChangeRotate), kTiltSeconds);
  }
  target.SetPosition(target.Position() + kiln::Vector3(0, 0, dragOffsetZ));
  m_currentPosition = m_cachePosition;
  m_dragOffset = {};
  Sort(dragSortLayerName, dragChangeOrder);
  // Read after the lift, so that the grab distance is measured at the depth at which the target
  // will be dragged. With the target at x 3 and the pointer's point at x 2.5 the offset is 0.5,
  // and DragStep adds it to each new point.
  m_screenPosition = rayCastCamera ? rayCastCamera->WorldToScreenPoint(target.Position()) : target.Position();
  // The point that was grabbed stays under the pointer.
  if (!isDragOriginPoint) m_dragOffset = target.Position() - PointerWorld(m_screenPosition.z);
  OnBeginDragAction.Raise(this);
}

void SpriteDrag::Release() {
  // Cleared before the check, so that a press which never became a drag is disarmed too.
  m_isDown = false;
  if (!IsEnabled() || !m_isDragging) return;
  m_isDragging = false;
  kiln::Transform& target = Target();
  // Ends the enlarging and tilting begun in StartDrag, which may still be running after a short
  // drag.
  kiln::Tweens::Kill(&target.Object());
  if (dragChangeScale != 1) kiln::Tweens::Scale(target, m_cacheScale, kLookSeconds);
  if (dragChangeRotate != 0) kiln::Tweens::RotateLocal(target, m_cacheRotation, kLookSeconds);
  if (releaseAutoBack) {
    BackPosition();
  } else {
    // Takes back only the lift: the target stays at the x and y where it was let go.
    target.SetPosition(target.Position() - kiln::Vector3(0, 0, dragOffsetZ));
    RestoreSorting();
  }
  if (sendHoverEvent) {
    const std::vector<kiln::Ref<kiln::Collider2D>> under = UnderTrigger();
    if (!under.empty()) Tell(under, onDropMethodName);
  }
  OnEndDragAction.Raise(this);
}

// Losing focus ends a drag as letting go does, with the same return, drop message and
// OnEndDragAction, instead of leaving it to wait for the pointer to go up.
void SpriteDrag::OnFocus(bool focused) {
  if (!focused && m_canDrag && m_isDragging) Release();
}

std::vector<kiln::Ref<kiln::Collider2D>> SpriteDrag::UnderTrigger() const {
  const kiln::Transform& centre = triggerPos ? *triggerPos : Target();
  const kiln::Vector2 at = centre.Position();
  switch (triggerType) {
    case TriggerType::Point:
      return kiln::Physics2D::CollidersAtPoint(at, dropRayCastMask, -kTriggerDepth, kTriggerDepth);
    case TriggerType::Circle:
      return kiln::Physics2D::CollidersInCircle(at, triggerRadius, dropRayCastMask, -kTriggerDepth, kTriggerDepth);
    case TriggerType::Range: {
      const kiln::Quaternion turn = centre.Rotation();
      // triggerRange holds half extents, turned with the trigger. An unturned trigger at (2, 3)
      // with a range of (0.5, 0.5) gives the corners (1.5, 3.5) and (2.5, 2.5), a square of side
      // 1.
      const kiln::Vector2 corner = centre.Position() + turn * kiln::Vector3(-triggerRange.x, triggerRange.y, 0);
      const kiln::Vector2 opposite = centre.Position() + turn * kiln::Vector3(triggerRange.x, -triggerRange.y, 0);
      return kiln::Physics2D::CollidersInArea(corner, opposite, dropRayCastMask, -kTriggerDepth, kTriggerDepth);
    }
  }
  return {};
}

void SpriteDrag::Tell(const std::vector<kiln::Ref<kiln::Collider2D>>& colliders, const std::string& message) {
  const kiln::Ref<kiln::SceneObject> dragged = &Target().Object();
  for (const kiln::Ref<kiln::Collider2D>& collider : colliders) {
    // The sprite's own collider can be among those found, so it is passed over here; its object
    // gets the list below instead.
    if (collider && &collider->Object() != &Object()) collider->Object().SendMessage(message, dragged, false);
    // With dropIgnoreBottom the loop ends after the first entry, but the object itself still
    // receives the whole list.
    if (dropIgnoreBottom) break;
  }
  Object().SendMessage(message, colliders, false);
}

// The order moves relative to its present value, so each raise needs exactly one RestoreSorting: a
// change of 10 takes 5 to 15 and back to 5. The sum is formed in 64 bits and clamped, so
// 2147483647 raised by 1 stays where it is instead of overflowing.
void SpriteDrag::Sort(const std::string& layer, int64_t orderChange) {
  for (const kiln::Ref<kiln::SpriteRenderer>& renderer :
       Target().Object().GetComponentsInChildren<kiln::SpriteRenderer>(true)) {
    renderer->sortingLayerName = layer;
    renderer->sortingOrder = static_cast<int>(std::clamp<int64_t>(
        renderer->sortingOrder + orderChange, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
}

// While the component is disabled, StartDrag and DragStep return at once, which keeps the pointer
// off the target during a tween.
void SpriteDrag::Lock() {
  SetEnabled(false);
  m_canDrag = false;
}

void SpriteDrag::Unlock() {
  SetEnabled(true);
  m_canDrag = true;
}

// Returns to the pose that StartDrag last stored, so it relies on a drag having begun. The tweened
// ways finish later, in a callback that raises OnTweenBackAction; the others are done when the
// call returns.
void SpriteDrag::BackPosition() {
  OnTweenStartAction.Raise(this);
  kiln::Transform& target = Target();
  const kiln::Ref<kiln::SceneObject> object = &target.Object();
  const auto finish = [this](auto then) { return kiln::Action(this, std::move(then)); };
  switch (backEffect) {
    case DragBackEffect::TweenPosition: {
      Lock();
      kiln::Tweens::RotateLocal(target, m_cacheRotation, backDuring)->Eased(tweenEase);
      kiln::Tweens::Scale(target, m_cacheScale, backDuring)->Eased(tweenEase);
      // Keeps the current z during the flight, so a lifted sprite stays lifted until it arrives.
      // The callback then sets the stored position with its original z.
      const kiln::Vector3 home{m_cachePosition.x, m_cachePosition.y, target.Position().z};
      kiln::Tweens::Move(target, home, backDuring)->Eased(tweenEase)->OnComplete(finish([this] {
        // Unlocking, the exact position and the sorting come before the event, so subscribers find
        // the target settled and draggable again.
        Unlock();
        Target().SetPosition(m_cachePosition);
        RestoreSorting();
        OnTweenBackAction.Raise(this);
      }));
      return;
    }
    case DragBackEffect::TweenScale:
      Lock();
      // The target is already home when it starts to grow from nothing, so sorting, position and
      // rotation are put back before the tween rather than after it.
      RestoreSorting();
      target.SetPosition(m_cachePosition);
      target.SetLocalEulerAngles(m_cacheRotation);
      target.SetLocalScale({});
      kiln::Tweens::Scale(target, m_cacheScale, backDuring)->Eased(tweenEase)->OnComplete(finish([this] {
        Unlock();
        OnTweenBackAction.Raise(this);
      }));
      return;
    case DragBackEffect::ScaleDestroy:
      Lock();
      kiln::Tweens::Scale(target, {}, backDuring)->Eased(tweenEase)->OnComplete(finish([this, object] {
        // Something else may have destroyed the object during the tween. There is no Unlock on
        // this path, since the target is going away.
        if (object) object->Destroy();
        OnTweenBackAction.Raise(this);
      }));
      return;
    case DragBackEffect::FadeOutDestroy: {
      Lock();
      // The fade works on a group's alpha, so the target is given a CanvasGroup for it.
      const kiln::Ref<kiln::CanvasGroup> group = object->AddComponent<kiln::CanvasGroup>();
      kiln::Tweens::Fade(*group, 0, backDuring)->Eased(tweenEase)->OnComplete(finish([this, object] {
        if (object) object->Destroy();
        OnTweenBackAction.Raise(this);
      }));
      return;
    }
    case DragBackEffect::Destroy:
      object->Destroy();
      return;
    case DragBackEffect::None:
    // Both leave the switch and put the whole pose back in one go, without a tween.
    case DragBackEffect::Immediately:
      break;
  }
  RestoreSorting();
  target.SetPosition(m_cachePosition);
  target.SetLocalEulerAngles(m_cacheRotation);
  target.SetLocalScale(m_cacheScale);
}

// Add this to a wanted trigger position to get the target position that puts the trigger there.
// With the target at (3, 2) and the trigger at (3, 1) it is (0, 1); it is zero while the trigger
// is the target itself.
kiln::Vector3 SpriteDrag::OrginToTriggerOffset() const {
  const kiln::Transform& centre = triggerPos ? *triggerPos : Target();
  return Target().Position() - centre.Position();
}

void SpriteDrag::SetCanDrag(bool canDrag) {
  m_canDrag = canDrag;
  // With m_isDragging cleared, a later Release returns early, so neither a drop message nor
  // OnEndDragAction follows.
  if (!canDrag) m_isDown = m_isDragging = false;
}

// Uses the world position from OnCreate, not the one stored at each drag; rotation and scale below
// are local values from the same moment.
void SpriteDrag::SetDefaultPosition() {
  if (dragTarget) dragTarget->SetPosition(m_defaultPosition);
}

void SpriteDrag::SetDefaultRotation() {
  if (dragTarget) dragTarget->SetLocalEulerAngles(m_defaultRotation);
}

void SpriteDrag::SetDefaultScale() {
  if (dragTarget) dragTarget->SetLocalScale(m_defaultScale);
}

void SpriteDrag::Describe(kiln::Class<SpriteDrag>& c) {
  // `canDrag` is the only property here with a setter; the others can only be read.
  c.Field("dragTarget", &SpriteDrag::dragTarget, kSaved | kScript)
      .Field("rayCastCamera", &SpriteDrag::rayCastCamera, kSaved | kScript)
      .Field("dragRayCastMask", &SpriteDrag::dragRayCastMask, kSaved | kScript)
      .Field("dropRayCastMask", &SpriteDrag::dropRayCastMask, kSaved | kScript)
      .Field("dragCheckUi", &SpriteDrag::dragCheckUi, kSaved | kScript)
      .Field("dragIgnoreTop", &SpriteDrag::dragIgnoreTop, kSaved | kScript)
      .Field("dropIgnoreBottom", &SpriteDrag::dropIgnoreBottom, kSaved | kScript)
      .Field("isDragOriginPoint", &SpriteDrag::isDragOriginPoint, kSaved | kScript)
      .Field("dragOffset", &SpriteDrag::dragOffset, kSaved | kScript)
      .Field("dragOffsetZ", &SpriteDrag::dragOffsetZ, kSaved | kScript)
      .Field("dragChangeScale", &SpriteDrag::dragChangeScale, kSaved | kScript)
      .Field("dragChangeRotate", &SpriteDrag::dragChangeRotate, kSaved | kScript)
      .Field("dragSortLayerName", &SpriteDrag::dragSortLayerName, kSaved | kScript)
      .Field("dragChangeOrder", &SpriteDrag::dragChangeOrder, kSaved | kScript)
      .Field("triggerPos", &SpriteDrag::triggerPos, kSaved | kScript)
      .Field("triggerType", &SpriteDrag::triggerType, kSaved | kScript)
      .Field("triggerRadius", &SpriteDrag::triggerRadius, kSaved | kScript)
      .Field("triggerRange", &SpriteDrag::triggerRange, kSaved | kScript)
      .Field("sendHoverEvent", &SpriteDrag::sendHoverEvent, kSaved | kScript)
      .Field("onHoverMethodName", &SpriteDrag::onHoverMethodName, kSaved | kScript)
      .Field("onHoverOutMethodName", &SpriteDrag::onHoverOutMethodName, kSaved | kScript)
      .Field("onDropMethodName", &SpriteDrag::onDropMethodName, kSaved | kScript)
      .Field("releaseAutoBack", &SpriteDrag::releaseAutoBack, kSaved | kScript)
      .Field("backEffect", &SpriteDrag::backEffect, kSaved | kScript)
      .Field("backDuring", &SpriteDrag::backDuring, kSaved | kScript)
      .Field("tweenEase", &SpriteDrag::tweenEase, kSaved | kScript)
      .Event("OnPrevBeginDragAction", &SpriteDrag::OnPrevBeginDragAction)
      .Event("OnBeginDragAction", &SpriteDrag::OnBeginDragAction)
      .Event("OnDragAction", &SpriteDrag::OnDragAction)
      .Event("OnEndDragAction", &SpriteDrag::OnEndDragAction)
      .Event("OnTweenBackAction", &SpriteDrag::OnTweenBackAction)
      .Event("OnTweenStartAction", &SpriteDrag::OnTweenStartAction)
      .Field("DragValidCheckEvent", &SpriteDrag::DragValidCheckEvent)
      .Property("mouseDownTime", &SpriteDrag::MouseDownTime)
      .Property("mousePressPosition", &SpriteDrag::MousePressPosition)
      .Property("isDragging", &SpriteDrag::IsDragging)
      .Property("orginToTriggerOffset", &SpriteDrag::OrginToTriggerOffset)
      .Property("canDrag", &SpriteDrag::CanDrag, &SpriteDrag::SetCanDrag)
      .Method("SetDefaultPosition", &SpriteDrag::SetDefaultPosition)
      .Method("SetDefaultRotation", &SpriteDrag::SetDefaultRotation)
      .Method("SetDefaultScale", &SpriteDrag::SetDefaultScale)
      .Method("BackPosition", &SpriteDrag::BackPosition);
}

KILN_ENUM_AS("SpriteDrag.DragBackEffect", SpriteDrag::DragBackEffect, None, Immediately, TweenPosition, TweenScale,
             ScaleDestroy, FadeOutDestroy, Destroy);
KILN_ENUM_AS("SpriteDrag.TriggerType", SpriteDrag::TriggerType, Point, Circle, Range);
KILN_CLASS(SpriteDrag);

}  // namespace plumwick
