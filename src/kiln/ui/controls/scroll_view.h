#pragma once

#include "kiln/input/event_handlers.h"
#include "kiln/object/event.h"
#include "kiln/ui/fingerprint.h"
#include "kiln/ui/layout_listener.h"
#include "kiln/ui/ui_rect.h"

namespace kiln {

enum class ScrollMovement { kUnrestricted, kElastic, kClamped };
enum class LayoutStage { kPreLayout, kLayout, kPostLayout };

/// How far a content dragged `over` past its end moves, in the same units, in a view `length` long: less and less
/// the further it goes, never more than the view. Every elastic scroller stretches by this.
float ElasticStretch(float over, float length);

/// How quickly a scroller's speed follows the drag, a share a second.
inline constexpr float kScrollSpeedFollowing = 10;

/// Moves a content rectangle inside a viewport by drag and wheel. One pointer drags it at a time. It clips nothing
/// itself: give the viewport a Mask. It runs on unscaled time, so it works in a pause.
class ScrollView : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public LayoutListener {
 public:
  Ref<UiRect> content;
  Ref<UiRect> viewport;  ///< None is its own rectangle.
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movement = ScrollMovement::kElastic;
  float elasticity = 0.1f;  ///< About the seconds that it takes to spring back.
  bool inertia = true;
  float decelerationRate = 0.135f;  ///< The share of its speed that is left after a second.
  float scrollSensitivity = 40;     ///< Units for a notch of the wheel.
  Vector2 velocity;

  /// With the normalised position, in each frame in which the content has moved.
  Event<Vector2> onValueChanged;

  UiRect& Viewport() const { return viewport ? *viewport : UiRect::Of(Object()); }

  /// (0, 0) when the content's bottom left corner shows, (1, 1) when its top right one does.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(const Vector2& position);

  /// Sets the content's anchored position along the axes that scroll.
  virtual void SetContentPosition(const Vector2& position);
  void StopMovement() { velocity = {}; }

  /// Called for each stage in turn, in the frame in which it is enabled and in any in which the size of the viewport
  /// or of the content, or the number of the content's children, has changed.
  virtual void Rebuild(LayoutStage stage);

  void OnInitializePotentialDrag(PointerEvent& event) override;
  void OnBeginDrag(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;
  void OnEndDrag(PointerEvent& event) override;
  void OnScroll(PointerEvent& event) override;

  static void Describe(Class<ScrollView>& c);

 protected:
  void OnDisable() override;

  /// Elasticity and inertia.
  void OnLateUpdate() override;

 private:
  struct Drag {
    int pointerId;
    Vector2 pointerStart;
    Vector2 contentStart;
  };

  void OnLayout() override;

  /// The anchored positions between which the content covers the viewport.
  Rect Travel() const;
  Vector2 Clamped(const Vector2& position) const;
  std::optional<Vector2> PointerPosition(const PointerEvent& event) const;
  void Coast(float seconds);

  std::optional<Drag> drag_;
  std::optional<Vector2> lastPosition_;
  Fingerprint layout_;
};

}  // namespace kiln
