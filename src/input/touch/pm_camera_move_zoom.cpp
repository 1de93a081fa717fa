/*
 * Slides a camera over a level ground plane with one finger and zooms it along its line of sight
 * with two. The gestures do not move the camera: they shift mDestPosition, and OnUpdate, after
 * reading the touches, eases the transform towards it. The limits on ground distance and ground
 * region are therefore applied to the destination, not to the transform. As the camera can lag
 * behind, SeenFrom answers what it would see from another place, such as the destination.
 */
#include "input/touch/pm_camera_move_zoom.h"

#include "core/geometry/geometry.h"
#include "input/ui/ui_tools.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics.h"
#include "kiln/physics/body_base.h"

namespace plumwick {
namespace {

constexpr kiln::Vector2 kViewCentre{0.5f, 0.5f};

/// Closer than this counts as there.
constexpr float kArrived = 1e-5f;

}  // namespace

kiln::Camera& PMCameraMoveZoom::Eye() const {
  const kiln::Ref<kiln::Camera> camera = Object().GetComponent<kiln::Camera>();
  if (!camera) throw kiln::Error("PMCameraMoveZoom on {} needs a camera", Object().Name());
  return *camera;
}

kiln::Plane PMCameraMoveZoom::Ground() const { return kiln::Plane::Through({0, GroundHeight, 0}, kiln::kUpVector); }

// Puts the camera at `position` while `question` runs, then back, because the view rays are cast
// from wherever the transform stands. The rotation stays as it is. The answer is returned by
// value, so it outlasts the move.
template <class F>
auto PMCameraMoveZoom::SeenFrom(kiln::Vector3 position, F question) const {
  kiln::Transform& transform = GetTransform();
  const kiln::Vector3 was = transform.Position();
  transform.SetPosition(position);
  auto answer = question();
  transform.SetPosition(was);
  return answer;
}

void PMCameraMoveZoom::OnFirstFrame() {
  if (!Object().GetComponent<kiln::Camera>())
    kiln::LogError("PMCameraMoveZoom on {} has no camera to move", Object().Name());
  mPause = false;
  mDestPosition = GetTransform().Position();
  mLastScreenPos = {};
  m2PointDistance = 0;
  reading_.isObstacleTouched = false;
  // Only the destination is brought into range, so a camera that starts too near or too far eases
  // to its limit over the first frames.
  mDestPosition = ClampCameraDis(mDestPosition, GetTransform().Forward(), MinCameraDis, MaxCameraDis);
}

void PMCameraMoveZoom::OnUpdate() {
  // A pause stops the reading of touches as well as the easing; the destination is kept for when
  // it resumes.
  if (mPause || !Object().GetComponent<kiln::Camera>()) return;
  reading_.Read(
      kiln::Screen::Size(), [this](kiln::Vector2 position) { return IsObstacle(position); }, *this);
  kiln::Transform& transform = GetTransform();
  const kiln::Vector3 position = transform.Position();
  if (glm::distance(position, mDestPosition) < kArrived) return;
  if (MoveSmoothness > 0) {
    // Covers a share of the remaining way: at a smoothness of 10 and a frame of 0.02 seconds, a
    // fifth of it. The cap of 1 keeps a long frame from overshooting.
    transform.SetPosition(glm::mix(position, mDestPosition, std::min(1.0f, kiln::Time::Delta() * MoveSmoothness)));
  } else {
    transform.SetPosition(mDestPosition);
  }
}

bool PMCameraMoveZoom::IsObstacle(kiln::Vector2 position) const {
  // With a UI camera present, whatever its ray strikes blocks the touch, whichever layer it is in;
  // ObstacleLayer counts only for the scene ray below.
  if (IsUiObstacle) {
    const kiln::Ref<kiln::Camera> ui = UiTools::UICamera();
    if (ui && kiln::Physics::CastRay(ui->ScreenPointToRay(position))) return true;
  }
  const std::optional<kiln::RayHit> hit = kiln::Physics::CastRay(Eye().ScreenPointToRay(position));
  if (!hit || !hit->collider) return false;
  const kiln::Ref<kiln::BodyBase> body = hit->collider->Object().GetComponentInParent<kiln::BodyBase>();
  // The layer is taken from the body that the collider belongs to, so a child collider counts as
  // its body does; a collider without a body answers for itself.
  const kiln::SceneObject& struck = body ? body->Object() : hit->collider->Object();
  return struck.IsInLayers(ObstacleLayer);
}

void PMCameraMoveZoom::Play(bool needSavePos) {
  // Blocks fingers that are already down when play resumes, so that they cannot drag the camera
  // from a stale point. With no finger down, the next read clears the flag at once.
  reading_.isObstacleTouched = true;
  mPause = false;
  // Makes the present place the destination; otherwise the camera resumes its way to the old one.
  if (needSavePos) SavePosition();
}

void PMCameraMoveZoom::SavePosition() { mDestPosition = GetTransform().Position(); }

void PMCameraMoveZoom::FixPositionToDest() { GetTransform().SetPosition(mDestPosition); }

void PMCameraMoveZoom::MoveToTarget(kiln::Vector3 targetPosInWorld) { MoveToTarget(targetPosInWorld, kViewCentre); }

// Finds the ground point that the destination would show at `ancInViewPort` and shifts the
// destination by what separates it from the target. If (2, 0, 3) is seen there and the target is
// (5, 0, 3), the camera goes 3 along x. A difference in height is carried over too.
void PMCameraMoveZoom::MoveToTarget(kiln::Vector3 targetPosInWorld, kiln::Vector2 ancInViewPort) {
  const kiln::Vector3 ground = SeenFrom(mDestPosition, [&] {
    kiln::Vector3 point;
    CalcHitGroundPointByViewPoint(ancInViewPort, point);
    return point;
  });
  mDestPosition += targetPosInWorld - ground;
  LimitMoving();
}

void PMCameraMoveZoom::LimitTargetInViewPortRegion(kiln::Vector3 targetPosInWorld, float minvpX, float minvpY,
                                                   float maxvpX, float maxvpY) {
  LimitTargetInViewPortRegion(targetPosInWorld, {minvpX, minvpY}, {maxvpX, maxvpY});
}

// Shifts the destination just far enough for the target to appear inside the given part of the
// viewport, and leaves it alone if it already does. The target is first carried along the line of
// sight onto the ground, so that it can be compared with the ground under a viewport point.
void PMCameraMoveZoom::LimitTargetInViewPortRegion(kiln::Vector3 targetPosInWorld, kiln::Vector2 screenMinViewPort,
                                                   kiln::Vector2 screenMaxViewPort) {
  const std::optional<kiln::Vector3> shift = SeenFrom(mDestPosition, [&]() -> std::optional<kiln::Vector3> {
    const kiln::Camera& eye = Eye();
    const kiln::Vector3 from = GetTransform().Position();
    const kiln::Ray toward{from, kiln::Normalized(targetPosInWorld - from)};
    const std::optional<float> along = Ground().Intersect(toward);
    const kiln::Vector3 onGround = along ? toward.At(*along) : kiln::Vector3();
    const kiln::Vector2 seen = eye.WorldToViewportPoint(onGround);
    // A target seen at x = 0.9 with a maximum of 0.8 is to appear at 0.8. If the ground there is
    // at x = 4 and the target's ground point at x = 5, the camera moves 1 along x.
    const kiln::Vector2 kept = glm::clamp(seen, screenMinViewPort, screenMaxViewPort);
    if (kept == seen) return std::nullopt;
    kiln::Vector3 ground;
    CalcHitGroundPointByViewPoint(kept, ground);
    return onGround - ground;
  });
  if (shift) mDestPosition += *shift;
  // Applied last, so the ground region wins where the two limits disagree.
  LimitMoving();
}

// Measures from where the camera stands now, not from its destination, so a move still under way
// is dropped. The ground point straight ahead stays in the middle of the view, and `d` is held
// between the two limits.
void PMCameraMoveZoom::SetCameraDisToGround(float d) {
  const kiln::Vector3 forward = GetTransform().Forward();
  const kiln::Ray ahead{GetTransform().Position(), forward};
  const std::optional<float> along = Ground().Intersect(ahead);
  const kiln::Vector3 ground = along ? ahead.At(*along) : kiln::Vector3();
  mDestPosition = ground - forward * std::clamp(d, MinCameraDis, MaxCameraDis);
}

void PMCameraMoveZoom::OnSingleTouchBegin(kiln::Vector2 posInScreen) { mLastScreenPos = posInScreen; }

void PMCameraMoveZoom::OnSingleMoving(kiln::Vector2 posInScreen) {
  if (!CanMove) return;
  kiln::Vector3 from, to;
  // Returns before mLastScreenPos is updated, so a finger that leaves the ground and comes back is
  // measured from its last point on it.
  if (!CalcHitGroundPointByScreenPos(mLastScreenPos, from) || !CalcHitGroundPointByScreenPos(posInScreen, to)) return;
  // The sign of MoveRatio sets the sense: a negative one makes the ground follow the finger, a
  // positive one moves the camera the way the finger goes.
  mDestPosition += (to - from) * MoveRatio;
  mLastScreenPos = posInScreen;
  LimitMoving();
}

void PMCameraMoveZoom::OnDoubleTouchBegin(kiln::Vector2 focusInScreen, float d) {
  // The ground point under the middle of the two fingers is the anchor that OnDoubleMoving holds
  // in place during the zoom.
  CalcHitGroundPointByScreenPos(focusInScreen, mLastHitGroundPos);
  mLastScreenPos = focusInScreen;
  m2PointDistance = d;
}

void PMCameraMoveZoom::OnDoubleMoving(float d) {
  if (!CanZoom) return;
  const kiln::Vector3 forward = GetTransform().Forward();
  // Fingers that spread from 0.3 to 0.5 at a ratio of 10 bring the camera 2 closer along its line
  // of sight.
  kiln::Vector3 next = mDestPosition + forward * (d - m2PointDistance) * ZoomInRatio;
  next = ClampCameraDis(next, forward, MinCameraDis, MaxCameraDis);
  const kiln::Vector3 ground = SeenFrom(next, [&] {
    kiln::Vector3 point;
    CalcHitGroundPointByScreenPos(mLastScreenPos, point);
    return point;
  });
  // Raised before mDestPosition changes, so a listener that reads the destination gets the old
  // one. The distance already holds for the new one, as a shift between two ground points is level
  // and does not alter it.
  OnZoom.Raise(this, CalcDistanceOfPointToGround(next));
  // Moving along the line of sight slides the ground under the focus; this shift brings the anchor
  // back beneath it.
  mDestPosition = next + (mLastHitGroundPos - ground);
  m2PointDistance = d;
}

void PMCameraMoveZoom::OnDoubleTouchEnd(kiln::Vector2 focusInScreen, float /*ignored*/) {
  // The finger that stays becomes the start of a one-finger drag; measured from the old middle,
  // its first move would make the camera jump.
  mLastScreenPos = focusInScreen;
}

bool PMCameraMoveZoom::CalcHitGroundPointByScreenPos(kiln::Vector2 screenPoint, kiln::Vector3& point) const {
  return CalcHitGroundPointByViewPoint(Eye().ScreenToViewportPoint({screenPoint, 0}), point);
}

bool PMCameraMoveZoom::CalcHitGroundPointByViewPoint(kiln::Vector2 viewportPoint, kiln::Vector3& point) const {
  const kiln::Ray ray = Eye().ViewportPointToRay(viewportPoint);
  const std::optional<float> along = Ground().Intersect(ray);
  // A negative distance means that the plane lies behind the camera. Both that and a ray that
  // misses give a zero point and false.
  if (!along || *along < 0) {
    point = {};
    return false;
  }
  point = ray.At(*along);
  return true;
}

float PMCameraMoveZoom::CalcDistanceOfPointToGround(kiln::Vector3 position) const {
  const std::optional<float> along = Ground().Intersect({position, GetTransform().Forward()});
  return along && *along >= 0 ? *along : 0;
}

// Moves `position` along the look direction until its distance to the ground, measured along that
// direction, lies within the limits. With limits of 5 and 30, a distance of 40 moves it 10 forward
// and one of 3 moves it 2 back.
kiln::Vector3 PMCameraMoveZoom::ClampCameraDis(kiln::Vector3 position, kiln::Vector3 lookDirection, float minDis,
                                               float maxDis) const {
  const kiln::Vector3 look = kiln::Normalized(lookDirection);
  const kiln::Plane ground = Ground();
  if (position.y > GroundHeight) {
    const float distance = ground.Intersect({position, look}).value_or(0);
    if (distance > maxDis) return position + look * (distance - maxDis);
    if (distance < minDis) return position + look * (distance - minDis);
    return position;
  }
  // At or under the ground, it backs out along the line of sight to the surface and then `minDis`
  // further: 4 below and a minimum of 5 make 9.
  const float behind = ground.Intersect({position, -look}).value_or(0);
  return position - look * (behind + minDis);
}

kiln::Vector3 PMCameraMoveZoom::FixedPointToGroundRegionEdge(kiln::Vector3 groundPoint) const {
  const std::vector<kiln::Vector2>& region = GroundRegionPolys;
  if (region.empty()) return groundPoint;
  const kiln::Vector2 at{groundPoint.x, groundPoint.z};
  kiln::Vector2 best = at;
  float bestDistance = INFINITY;
  for (size_t i = 0; i < region.size(); ++i) {
    const kiln::Vector2& before = region[i == 0 ? region.size() - 1 : i - 1];
    kiln::Vector2 foot;
    float distance = 0;
    // The edges run from each vertex back to the one before it, the first closing to the last.
    ZNUtils::ClosestPointOnLine(region[i], before, at, foot, distance);
    // Strictly less, so of two edges equally near the earlier one is kept.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = foot;
    }
  }
  return {best.x, GroundHeight, best.y};
}

// Keeps the ground point at the middle of the view inside GroundRegionPolys by moving the
// destination as far as that point has to go. In a square from 0 to 10, a middle at (12, 5) goes
// to (10, 5), and the camera moves 2 back along x.
void PMCameraMoveZoom::LimitMoving() {
  const kiln::Vector3 ground = SeenFrom(mDestPosition, [&] {
    kiln::Vector3 point;
    CalcHitGroundPointByViewPoint(kViewCentre, point);
    return point;
  });
  if (ZNUtils::IsPointInPoly({ground.x, ground.z}, GroundRegionPolys)) return;
  // An empty region means no limit at all.
  if (GroundRegionPolys.empty()) return;
  mDestPosition += FixedPointToGroundRegionEdge(ground) - ground;
}

void PMCameraMoveZoom::Describe(kiln::Class<PMCameraMoveZoom>& c) {
  using Move = void (PMCameraMoveZoom::*)(kiln::Vector3);
  using MoveAt = void (PMCameraMoveZoom::*)(kiln::Vector3, kiln::Vector2);
  using Limit = void (PMCameraMoveZoom::*)(kiln::Vector3, float, float, float, float);
  using LimitTo = void (PMCameraMoveZoom::*)(kiln::Vector3, kiln::Vector2, kiln::Vector2);
  // The casts pick one overload each, since the address of an overloaded method is ambiguous
  // without them. The destination is registered with a getter alone.
  c.Event("OnZoom", &PMCameraMoveZoom::OnZoom)
      .Field("GroundHeight", &PMCameraMoveZoom::GroundHeight, kSaved | kScript)
      .Field("MoveRatio", &PMCameraMoveZoom::MoveRatio, kSaved | kScript)
      .Field("ZoomInRatio", &PMCameraMoveZoom::ZoomInRatio, kSaved | kScript)
      .Field("MoveSmoothness", &PMCameraMoveZoom::MoveSmoothness, kSaved | kScript)
      .Field("MinCameraDis", &PMCameraMoveZoom::MinCameraDis, kSaved | kScript)
      .Field("MaxCameraDis", &PMCameraMoveZoom::MaxCameraDis, kSaved | kScript)
      .Field("GroundRegionPolys", &PMCameraMoveZoom::GroundRegionPolys, kSaved | kScript)
      .Field("CanMove", &PMCameraMoveZoom::CanMove, kSaved | kScript)
      .Field("CanZoom", &PMCameraMoveZoom::CanZoom, kSaved | kScript)
      .Field("IsUiObstacle", &PMCameraMoveZoom::IsUiObstacle, kSaved | kScript)
      .Field("ObstacleLayer", &PMCameraMoveZoom::ObstacleLayer, kSaved | kScript)
      .Method("Pause", &PMCameraMoveZoom::Pause)
      .Method("Play", &PMCameraMoveZoom::Play)
      .Names({"needSavePos"})
      .Method("SavePosition", &PMCameraMoveZoom::SavePosition)
      .Method("FixPositionToDest", &PMCameraMoveZoom::FixPositionToDest)
      .Method("MoveToTarget", static_cast<Move>(&PMCameraMoveZoom::MoveToTarget))
      .Names({"targetPosInWorld"})
      .Method("MoveToTarget", static_cast<MoveAt>(&PMCameraMoveZoom::MoveToTarget))
      .Names({"targetPosInWorld", "ancInViewPort"})
      .Method("LimitTargetInViewPortRegion", static_cast<Limit>(&PMCameraMoveZoom::LimitTargetInViewPortRegion))
      .Names({"targetPosInWorld", "minvpX", "minvpY", "maxvpX", "maxvpY"})
      .Method("LimitTargetInViewPortRegion", static_cast<LimitTo>(&PMCameraMoveZoom::LimitTargetInViewPortRegion))
      .Names({"targetPosInWorld", "screenMinViewPort", "screenMaxViewPort"})
      .Method("SetCameraDisToGround", &PMCameraMoveZoom::SetCameraDisToGround)
      .Names({"d"})
      .Method("OnSingleTouchBegin", &PMCameraMoveZoom::OnSingleTouchBegin)
      .Names({"posInScreen"})
      .Method("OnSingleMoving", &PMCameraMoveZoom::OnSingleMoving)
      .Names({"posInScreen"})
      .Method("OnSingleTouchEnd", &PMCameraMoveZoom::OnSingleTouchEnd)
      .Names({"posInScreen"})
      .Method("OnDoubleTouchBegin", &PMCameraMoveZoom::OnDoubleTouchBegin)
      .Names({"focusInScreen", "d"})
      .Method("OnDoubleMoving", &PMCameraMoveZoom::OnDoubleMoving)
      .Names({"d"})
      .Method("OnDoubleTouchEnd", &PMCameraMoveZoom::OnDoubleTouchEnd)
      .Names({"focusInScreen", "ignored"})
      .Method("CalcHitGroundPointByScreenPos", &PMCameraMoveZoom::CalcHitGroundPointByScreenPos)
      .Names({"screenPoint", "point"})
      .Method("CalcHitGroundPointByViewPoint", &PMCameraMoveZoom::CalcHitGroundPointByViewPoint)
      .Names({"viewportPoint", "point"})
      .Method("CalcDistanceOfPointToGround", &PMCameraMoveZoom::CalcDistanceOfPointToGround)
      .Names({"position"})
      .Method("ClampCameraDis", &PMCameraMoveZoom::ClampCameraDis)
      .Names({"position", "lookDirection", "minDis", "maxDis"})
      .Method("FixedPointToGroundRegionEdge", &PMCameraMoveZoom::FixedPointToGroundRegionEdge)
      .Names({"groundPoint"})
      .Property("destination", &PMCameraMoveZoom::Destination);
}

KILN_CLASS(PMCameraMoveZoom);

}  // namespace plumwick
