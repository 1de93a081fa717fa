/*
 * Keeps a rectangle placed inside its parent's, and maps screen points into its space. Setters
 * first call CatchUp, which takes in outside changes, then store their value and call Place, which
 * works out the area and writes the transform. CatchUp pulls from the ancestors and Place pushes
 * to the children; the area and position remembered from the last placing tell both when there is
 * nothing to do.
 */
#include "kiln/ui/ui_rect.h"

#include "kiln/graphics/camera.h"
#include "kiln/reflect/class.h"
#include "kiln/ui/canvas.h"

namespace kiln {
namespace {

/// How far behind an overlay canvas a pointer's ray starts: further than anything a canvas holds.
constexpr float kOverlayRayStart = -1e6f;

// Puts the origin at the pivot: a size of 100 by 40 with pivot (0.5, 0) spans x from -50 to 50 and
// y from 0 to 40.
Rect AreaOf(const Vector2& size, const Vector2& pivot) {
  return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

}  // namespace

void UiRect::SetAnchors(const Vector2& min, const Vector2& max) {
  if (!IsFinite(min) || !IsFinite(max)) throw Error("the anchors of \"{}\" must be finite", Object().Name());
  // Must come before the new anchors are stored: a move made on the transform is turned into an
  // anchored position by the old ones, and Place would otherwise overwrite it.
  CatchUp();
  anchorMin_ = min;
  anchorMax_ = max;
  Place();
}

void UiRect::Change(Vector2& member, const Vector2& value) {
  if (!IsFinite(value)) throw Error("a rectangle of \"{}\" takes only finite numbers", Object().Name());
  // `member` may be anchoredPosition_ itself, which CatchUp can rewrite, so the comparison has to
  // wait until after it.
  CatchUp();
  if (member == value) return;
  member = value;
  Place();
}

void UiRect::SetOffsets(const Vector2& min, const Vector2& max) {
  if (!IsFinite(min) || !IsFinite(max)) throw Error("the offsets of \"{}\" must be finite", Object().Name());
  CatchUp();
  sizeDelta_ = max - min;
  // Undoes OffsetMin: offsets (10, 10) and (-10, -20) with a centred pivot give a sizeDelta of
  // (-20, -30) and an anchored position of (0, -5).
  anchoredPosition_ = min + sizeDelta_ * pivot_;
  Place();
}

void UiRect::Stretch(float margin) {
  if (!std::isfinite(margin)) throw Error("the margin of \"{}\" must be finite", Object().Name());
  CatchUp();
  anchorMin_ = Vector2(0);
  anchorMax_ = Vector2(1);
  sizeDelta_ = Vector2(-2 * margin);
  anchoredPosition_ = {};
  Place();
}

const UiRect& UiRect::Current() const {
  const_cast<UiRect*>(this)->CatchUp();
  return *this;
}

// The transform may have been moved, or the parent resized or changed, since this was last placed.
void UiRect::CatchUp() {
  const Ref<Transform> parentTransform = GetTransform().Parent();
  const Ref<UiRect> parent = parentTransform ? parentTransform->Object().GetComponent<UiRect>() : nullptr;
  // Brings every rectangle above up to date first. If that changes the parent's area, its Place
  // calls CatchUp on this one too, and the outer call then finds nothing left to do.
  const Rect parentArea = parent ? parent->Current().area_ : Rect();
  // Read only after the parent has caught up, since that may have moved this transform; an older
  // value would look like a move from outside.
  const Vector2 local = GetTransform().LocalPosition();
  const bool wasMoved = local != localPosition_;
  if (!wasMoved && parent == parent_ && parentArea == parentArea_) return;
  parent_ = parent;
  parentArea_ = parentArea;
  // Measured against the new parent area, stored just above. When only the parent changed, the
  // anchored position is kept and the transform moves instead.
  if (wasMoved) anchoredPosition_ = local - AnchorPoint();
  Place();
}

// The pivot picks the point between the anchors: with anchors 0 and 1, pivot 0.25 and a parent 200
// wide from -100, x is -100 + 200 * 0.25 = -50.
Vector2 UiRect::AnchorPoint() const {
  const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentArea_.Min() + parentArea_.Size() * anchor;
}

void UiRect::Place() {
  // Anchors (0, 0) and (1, 0) with a sizeDelta of (-20, 40) in a parent of 200 by 100 give 180 by
  // 40. Where the anchors meet, the size is sizeDelta alone.
  const Vector2 size = parentArea_.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  const Rect area = AreaOf(size, pivot_);
  localPosition_ = AnchorPoint() + anchoredPosition_;
  Transform& transform = GetTransform();
  // Depth is no part of the layout, so z stays as it was.
  transform.SetLocalPosition({localPosition_, transform.LocalPosition().z});
  // Children depend on this area alone and follow the transform by themselves, so a mere move ends
  // here.
  if (area == area_) return;
  // Stored before the loop, because each child reads it back through Current.
  area_ = area;
  for (Transform* child : transform.ChildSpan()) {
    if (const Ref<UiRect> rect = child->Object().GetComponent<UiRect>()) rect->CatchUp();
  }
}

std::array<Vector3, 4> UiRect::WorldCorners() const {
  // Area may move the transform while catching up, so it is called before any corner is mapped.
  const Rect area = Area();
  const Transform& transform = GetTransform();
  return {transform.TransformPoint({area.x, area.y, 0}), transform.TransformPoint({area.x, area.y + area.height, 0}),
          transform.TransformPoint({area.x + area.width, area.y + area.height, 0}),
          transform.TransformPoint({area.x + area.width, area.y, 0})};
}

std::optional<Vector2> UiRect::ScreenToLocal(const Vector2& screenPoint, Ref<Camera> camera) const {
  // Without a camera, the screen point serves as world x and y, and the ray runs straight forward
  // from far behind.
  const Ray ray = camera ? camera->ScreenPointToRay(screenPoint) : Ray{{screenPoint, kOverlayRayStart}, kForwardVector};
  const Transform& transform = GetTransform();
  // A rectangle scaled to nothing covers no point: every point would map to its middle.
  const Matrix4& toWorld = transform.LocalToWorld();
  // The cross product's length is the world area of a unit square, hence the squared limit. It is
  // also zero when just one axis is scaled to nothing.
  if (glm::length(glm::cross(Vector3(toWorld[0]), Vector3(toWorld[1]))) < kNegligibleLength * kNegligibleLength) {
    return std::nullopt;
  }
  const std::optional<float> distance = Plane::Through(transform.Position(), transform.Forward()).Intersect(ray);
  if (!distance || !std::isfinite(*distance)) return std::nullopt;
  return Vector2(transform.InverseTransformPoint(ray.At(*distance)));
}

bool UiRect::ContainsScreenPoint(const Vector2& screenPoint, Ref<Camera> camera) const {
  const std::optional<Vector2> local = ScreenToLocal(screenPoint, camera);
  return local && Area().Contains(*local);
}

Vector2 UiRect::ScreenPosition() const {
  const Vector3 world = GetTransform().Position();
  const Ref<Canvas> canvas = Object().GetComponentInParent<Canvas>();
  const Ref<Camera> camera = canvas ? canvas->Root().RenderCamera() : nullptr;
  return camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world);
}

Ref<UiRect> UiRect::Parent() const { return Current().parent_; }

void UiRect::Describe(Class<UiRect>& c) {
  c.Property("anchorMin", &UiRect::AnchorMin, &UiRect::SetAnchorMin, kSaved | kScript)
      .Property("anchorMax", &UiRect::AnchorMax, &UiRect::SetAnchorMax, kSaved | kScript)
      .Property("pivot", &UiRect::Pivot, &UiRect::SetPivot, kSaved | kScript)
      .Property("sizeDelta", &UiRect::SizeDelta, &UiRect::SetSizeDelta, kSaved | kScript)
      .Property("anchoredPosition", &UiRect::AnchoredPosition, &UiRect::SetAnchoredPosition, kSaved | kScript)
      .Property("offsetMin", &UiRect::OffsetMin, &UiRect::SetOffsetMin)
      .Property("offsetMax", &UiRect::OffsetMax, &UiRect::SetOffsetMax)
      .Property("rect", &UiRect::Area)
      .Property("size", &UiRect::Size, &UiRect::SetSize)
      .Property("screenPosition", &UiRect::ScreenPosition)
      .Property("parent", &UiRect::Parent)
      .Method("SetAnchors", &UiRect::SetAnchors)
      .Names({"min", "max"})
      .Method("Stretch", &UiRect::Stretch)
      .Names({"margin"})
      .Defaults(0.0f)
      .Method("GetWorldCorners",
              [](const UiRect& self) {
                const auto corners = self.WorldCorners();
                return std::vector<Vector3>(corners.begin(), corners.end());
              })
      .Method("ScreenToLocal", &UiRect::ScreenToLocal)
      .Names({"screenPoint", "camera"})
      .Defaults(Ref<Camera>())
      .Method("ContainsScreenPoint", &UiRect::ContainsScreenPoint)
      .Names({"screenPoint", "camera"})
      .Defaults(Ref<Camera>())
      .Static("Of", [](SceneObject& object) { return Ref<UiRect>(UiRect::Of(object)); })
      .Names({"object"});
}

KILN_CLASS(UiRect);

}  // namespace kiln
