#pragma once

#include <array>
#include <optional>

#include "kiln/object/scene_object.h"

namespace kiln {

class Camera;

/// A rectangle that hangs in its parent's. The anchors are two points of the parent, from (0, 0) at its bottom left to
/// (1, 1); the size is their distance plus `sizeDelta`; the pivot is the point of this rectangle where its transform
/// is.
///
/// The transform's local x and y and the anchored position are one thing seen two ways: set either, and the other
/// follows at once. The setters throw for a number that is not finite.
class UiRect final : public Component {
 public:
  /// The object's rectangle, which is added if it has none.
  static UiRect& Of(SceneObject& object) { return *object.GetOrAddComponent<UiRect>(); }

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& anchor) { Change(anchorMin_, anchor); }
  void SetAnchorMax(const Vector2& anchor) { Change(anchorMax_, anchor); }
  void SetPivot(const Vector2& pivot) { Change(pivot_, pivot); }
  void SetSizeDelta(const Vector2& size) { Change(sizeDelta_, size); }
  void SetAnchors(const Vector2& min, const Vector2& max);

  /// Of the pivot, from the same point between the anchors.
  Vector2 AnchoredPosition() const { return Current().anchoredPosition_; }
  void SetAnchoredPosition(const Vector2& position) { Change(anchoredPosition_, position); }

  /// Of the bottom left corner from its anchor, and of the top right one from its. Setting one leaves the other.
  Vector2 OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
  Vector2 OffsetMax() const { return OffsetMin() + sizeDelta_; }
  void SetOffsetMin(const Vector2& offset) { SetOffsets(offset, OffsetMax()); }
  void SetOffsetMax(const Vector2& offset) { SetOffsets(OffsetMin(), offset); }

  /// The rectangle in its own space, whose origin is the pivot.
  Rect Area() const { return Current().area_; }
  Vector2 Size() const { return Area().Size(); }

  /// Leaves the anchors where they are.
  void SetSize(const Vector2& size) { SetSizeDelta(sizeDelta_ + size - Size()); }

  /// Covers the parent, but for a margin on every side.
  void Stretch(float margin = 0);

  /// Bottom left, top left, top right, bottom right. On an overlay canvas, world units are screen pixels.
  std::array<Vector3, 4> WorldCorners() const;

  /// Where a point of the screen meets its plane, in its own space. `camera` is none for an overlay canvas.
  std::optional<Vector2> ScreenToLocal(const Vector2& screenPoint, Ref<Camera> camera) const;
  bool ContainsScreenPoint(const Vector2& screenPoint, Ref<Camera> camera) const;

  /// Its pivot on the screen, as its canvas shows it.
  Vector2 ScreenPosition() const;

  /// None when the parent has no rectangle.
  Ref<UiRect> Parent() const;

  static void Describe(Class<UiRect>& c);

 private:
  void OnEnable() override { Current(); }
  void OnParentChanged() override { Current(); }

  void Change(Vector2& member, const Vector2& value);
  void SetOffsets(const Vector2& min, const Vector2& max);

  /// Itself, having caught up with whatever was done to its transform.
  const UiRect& Current() const;
  void CatchUp();

  /// Moves its transform, and the rectangles that hang in it, to where they now belong.
  void Place();
  Vector2 AnchorPoint() const;

  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  Vector2 sizeDelta_{100};
  Vector2 anchoredPosition_;

  // As they were when it was last placed.
  Rect area_{-50, -50, 100, 100};
  Vector2 localPosition_;
  Ref<UiRect> parent_;
  Rect parentArea_;
};

}  // namespace kiln
