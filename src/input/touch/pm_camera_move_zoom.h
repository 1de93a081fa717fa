#pragma once

#include "input/touch/finger_reading.h"
#include "kiln/kiln.h"

namespace kiln {
class Camera;
}

namespace plumwick {

/// On a perspective camera that looks down at a level ground: one finger drags the ground under the camera, two pinch
/// it nearer or farther while the ground point under their centre stays put. Gestures move a destination, which the
/// camera approaches each frame, within two distances from the ground and, when a region is given, over it. A touch
/// that begins on the UI or on an obstacle layer is ignored until every finger is up.
class PMCameraMoveZoom : public kiln::Component, public FingerHandlers {
 public:
  using EventZoomInOut = kiln::Event<kiln::Ref<PMCameraMoveZoom>, float>;

  /// After each zoom step, with the destination's distance to the ground.
  EventZoomInOut OnZoom;
  float GroundHeight = 0;
  /// -1 keeps the ground point under the finger.
  float MoveRatio = -1;
  /// World units along the view for each unit of change of the normalised finger distance.
  float ZoomInRatio = 1;
  /// 0 or less jumps at once.
  float MoveSmoothness = 1;
  float MinCameraDis = 10;
  float MaxCameraDis = 50;
  /// World (x, z): the ground point at the view's centre stays inside. Empty sets no limit.
  std::vector<kiln::Vector2> GroundRegionPolys;
  bool CanMove = true;
  bool CanZoom = true;
  bool IsUiObstacle = true;
  int ObstacleLayer = 0;

  void Pause() { mPause = true; }
  /// Ignores the fingers down now until they lift.
  void Play(bool needSavePos);
  void SavePosition();
  void FixPositionToDest();
  void MoveToTarget(kiln::Vector3 targetPosInWorld);
  /// Brings a ground target to that point of the view.
  void MoveToTarget(kiln::Vector3 targetPosInWorld, kiln::Vector2 ancInViewPort);
  /// Brings the target's ground point inside a part of the view, by the least shift.
  void LimitTargetInViewPortRegion(kiln::Vector3 targetPosInWorld, float minvpX, float minvpY, float maxvpX,
                                   float maxvpY);
  void LimitTargetInViewPortRegion(kiln::Vector3 targetPosInWorld, kiln::Vector2 screenMinViewPort,
                                   kiln::Vector2 screenMaxViewPort);
  void SetCameraDisToGround(float d);

  void OnSingleTouchBegin(kiln::Vector2 posInScreen) override;
  void OnSingleMoving(kiln::Vector2 posInScreen) override;
  void OnSingleTouchEnd(kiln::Vector2 /*posInScreen*/) override {}
  void OnDoubleTouchBegin(kiln::Vector2 focusInScreen, float d) override;
  void OnDoubleMoving(float d) override;
  void OnDoubleTouchEnd(kiln::Vector2 focusInScreen, float ignored) override;

  /// Where the camera's ray through the point meets the ground ahead; false, with the origin, when it does not.
  bool CalcHitGroundPointByScreenPos(kiln::Vector2 screenPoint, kiln::Vector3& point) const;
  bool CalcHitGroundPointByViewPoint(kiln::Vector2 viewportPoint, kiln::Vector3& point) const;
  /// Along the camera's forward direction; 0 when the ground is not ahead.
  float CalcDistanceOfPointToGround(kiln::Vector3 position) const;
  /// Puts `position` between the two distances from the ground along `lookDirection`, or back above the ground.
  kiln::Vector3 ClampCameraDis(kiln::Vector3 position, kiln::Vector3 lookDirection, float minDis, float maxDis) const;
  /// The nearest point of the region's edges, on the ground.
  kiln::Vector3 FixedPointToGroundRegionEdge(kiln::Vector3 groundPoint) const;

  kiln::Vector3 Destination() const { return mDestPosition; }
  bool IsPaused() const { return mPause; }

  static void Describe(kiln::Class<PMCameraMoveZoom>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;

  kiln::Camera& Eye() const;
  kiln::Plane Ground() const;
  /// With the camera moved to `position` for the question, and back.
  template <class F>
  auto SeenFrom(kiln::Vector3 position, F question) const;
  bool IsObstacle(kiln::Vector2 position) const;
  void LimitMoving();

  kiln::Vector3 mDestPosition;
  kiln::Vector2 mLastScreenPos;
  kiln::Vector3 mLastHitGroundPos;
  float m2PointDistance = 0;
  bool mPause = false;
  FingerReading reading_;
};

}  // namespace plumwick
