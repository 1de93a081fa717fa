#pragma once

#include <optional>

#include "kiln/input/event_handlers.h"
#include "kiln/kiln.h"
#include "kiln/ui/controls/scroll_view.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {

enum class ScrollDirection { Vertical, Horizontal };

/// The scroll position of a virtualised list, in items: 0 shows the first at the focus, dataCount - 1 the last. A drag
/// on its viewport moves it, with elasticity past the ends and inertia after a release; a list that comes to rest
/// between two items snaps to the nearer one and selects it. ScrollTo glides to an item.
class ScrollPositionController : public kiln::Component,
                                 public kiln::InitializePotentialDragHandler,
                                 public kiln::BeginDragHandler,
                                 public kiln::DragHandler,
                                 public kiln::EndDragHandler,
                                 public kiln::ScrollHandler {
 public:
  kiln::Ref<kiln::UiRect> viewport;  ///< None is its own rectangle.
  ScrollDirection directionOfRecognize = ScrollDirection::Vertical;
  kiln::ScrollMovement movementType = kiln::ScrollMovement::kElastic;
  float elasticity = 0.1f;  ///< About the seconds that it takes to spring back.
  /// Items that a drag across the whole viewport moves: 1 / the view's cell interval keeps them under the finger.
  float scrollSensitivity = 5;
  bool inertia = true;
  float decelerationRate = 0.03f;  ///< The share of its speed left after a second.
  bool snapEnable = true;
  float snapVelocityThreshold = 0.5f;  ///< Items a second, below which it snaps.
  float snapDuration = 0.3f;

  /// With each new position.
  kiln::Callback<void(float)> onUpdatePosition;
  /// With the item that a snap came to rest on.
  kiln::Callback<void(int)> onItemSelected;

  int DataCount() const { return dataCount_; }
  void SetDataCount(int count);

  float Position() const { return position_; }
  /// Stops any motion there.
  void SetPosition(float position);

  /// Glides to the item over `duration` seconds, or jumps there when it is 0 or less. An index outside the list is
  /// brought to its nearer end.
  void ScrollTo(int index, float duration);
  void JumpTo(int index) { ScrollTo(index, 0); }

  void OnInitializePotentialDrag(kiln::PointerEvent& event) override;
  void OnBeginDrag(kiln::PointerEvent& event) override;
  void OnDrag(kiln::PointerEvent& event) override;
  void OnEndDrag(kiln::PointerEvent& event) override;
  void OnScroll(kiln::PointerEvent& event) override;

  static void Describe(kiln::Class<ScrollPositionController>& c);

 private:
  struct Drag {
    int pointerId;
    kiln::Vector2 pointerStart;
    float positionStart;
  };
  struct Glide {
    float from;
    float to;
    float seconds;
    float elapsed;
    bool selects;
  };

  void OnDisable() override;
  void OnUpdate() override;

  kiln::UiRect& Viewport() const { return viewport ? *viewport : kiln::UiRect::Of(Object()); }
  float ViewLength() const;
  /// How far along the axis, in items, a pointer is from where it pressed.
  std::optional<float> ItemsFrom(const kiln::PointerEvent& event) const;
  float Last() const { return static_cast<float>(std::max(0, dataCount_ - 1)); }
  float Clamped(float position) const { return std::clamp(position, 0.0f, Last()); }
  void Move(float position);
  void Coast(float seconds);
  void StartGlide(float to, float seconds, bool selects);

  int dataCount_ = 0;
  float position_ = 0;
  float velocity_ = 0;
  float previous_ = 0;
  std::optional<Drag> drag_;
  std::optional<Glide> glide_;
};

}  // namespace plumwick
