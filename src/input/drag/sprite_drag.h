#pragma once

#include "kiln/kiln.h"
#include "kiln/tween/ease.h"

namespace kiln {
class Camera;
class Collider2D;
}  // namespace kiln

namespace plumwick {

/// Makes a 2D sprite draggable with the primary pointer. A press on its own 2D collider arms it; the first frame that
/// the pointer is still held starts the drag, which may enlarge, tilt, lift and re-sort the target, and then the target
/// follows the pointer more tightly each frame. While dragged and at the release it can tell the 2D colliders under a
/// trigger point, circle or rectangle by message, and at the release it can return the target in one of several ways.
/// Nothing is read while two fingers are down.
class SpriteDrag : public kiln::Component {
 public:
  enum class DragBackEffect { None, Immediately, TweenPosition, TweenScale, ScaleDestroy, FadeOutDestroy, Destroy };
  enum class TriggerType { Point, Circle, Range };

  using DragValidCheck = kiln::Callback<bool()>;
  using Action = kiln::Event<kiln::Ref<SpriteDrag>>;

  kiln::Ref<kiln::Transform> dragTarget;  ///< None is its own object.
  kiln::Ref<kiln::Camera> rayCastCamera;  ///< None is the main camera.
  int dragRayCastMask = -1;
  int dropRayCastMask = -1;
  bool dragCheckUi = true;
  bool dragIgnoreTop = true;
  bool dropIgnoreBottom = true;
  bool isDragOriginPoint = false;
  kiln::Vector2 dragOffset;
  float dragOffsetZ = 0;
  float dragChangeScale = 1;
  float dragChangeRotate = 0;
  std::string dragSortLayerName;
  int dragChangeOrder = 0;
  kiln::Ref<kiln::Transform> triggerPos;  ///< None is the target.
  TriggerType triggerType = TriggerType::Point;
  float triggerRadius = 0.5f;
  kiln::Vector2 triggerRange{0.5f, 0.5f};
  bool sendHoverEvent = false;
  std::string onHoverMethodName = "OnHover";
  std::string onHoverOutMethodName = "OnHoverOut";
  std::string onDropMethodName = "OnDrop";
  bool releaseAutoBack = false;
  DragBackEffect backEffect = DragBackEffect::None;
  float backDuring = 0.5f;
  kiln::Ease tweenEase = kiln::Ease::kLinear;

  Action OnPrevBeginDragAction, OnBeginDragAction, OnDragAction, OnEndDragAction, OnTweenBackAction, OnTweenStartAction;
  /// False vetoes the start of a drag, which is asked again the next frame while the pointer is held.
  DragValidCheck DragValidCheckEvent;

  float MouseDownTime() const { return static_cast<float>(m_downTime); }
  kiln::Vector3 MousePressPosition() const { return m_mousePressPosition; }
  bool IsDragging() const { return m_isDragging && m_isDown; }
  kiln::Vector3 OrginToTriggerOffset() const;
  bool CanDrag() const { return m_canDrag; }
  /// False also abandons a drag in progress, without a release.
  void SetCanDrag(bool canDrag);

  void SetDefaultPosition();
  void SetDefaultRotation();
  void SetDefaultScale();

  /// Returns the target by `backEffect`.
  void BackPosition();

  static void Describe(kiln::Class<SpriteDrag>& c);

 private:
  void OnCreate() override;
  void OnEnable() override { m_isDown = m_isDragging = false; }
  void OnDisable() override { m_isDown = m_isDragging = false; }
  void OnFocus(bool focused) override;
  void OnUpdate() override;

  void Press();
  void DragStep();
  void StartDrag();
  void Release();

  kiln::Transform& Target() const;
  kiln::Vector3 PointerWorld(float depth) const;
  std::vector<kiln::Ref<kiln::Collider2D>> UnderTrigger() const;
  /// Sends `message` to what lies under the trigger, then the list to its own object.
  void Tell(const std::vector<kiln::Ref<kiln::Collider2D>>& colliders, const std::string& message);
  /// Puts the target's sprite renderers on `layer`, moving their order by `orderChange`, as far as an order goes.
  void Sort(const std::string& layer, int64_t orderChange);
  void RestoreSorting() { Sort(m_sortLayerName, -int64_t{dragChangeOrder}); }
  void Lock();
  void Unlock();

  float m_dragMoveDamp = 0.3f;
  kiln::Vector3 m_cachePosition, m_cacheScale, m_cacheRotation;
  kiln::Vector3 m_defaultPosition, m_defaultScale, m_defaultRotation;
  kiln::Vector3 m_dragOffset;
  kiln::Vector3 m_screenPosition;
  kiln::Vector3 m_currentPosition;
  kiln::Vector3 m_mousePressPosition;
  double m_downTime = 0;
  bool m_isDown = false;
  bool m_isDragging = false;
  bool m_canDrag = true;
  std::string m_sortLayerName;
};

}  // namespace plumwick
