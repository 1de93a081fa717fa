/*
 * Feeds touches to a camera mover frame by frame and compares the places where the camera ends up.
 * FeedTouch hands over a finger's state and the following Step runs the frame that acts on it, so
 * each stage of a gesture is one or more feeds and then a Step. Expected places come from the
 * mover's own ground calculations, taken before the gesture and again after it. The last test
 * turns to a gesture reader, which a collider under the UI root can keep from hearing a press.
 */
#include "kiln/graphics/camera.h"
#include "input/touch/pm_camera_move_zoom.h"
#include "input/touch/pm_gesture_processor.h"
#include "input/ui/ui_tools.h"
#include "kiln/input/input.h"
#include "kiln/ui/canvas.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

/// A camera 30 up and 30 back, looking down at the ground at 45 degrees: 42.4 from it along the view.
class CameraTest : public test::EngineTest {
 protected:
  static constexpr Vector2 kMiddle{640, 360};

  CameraTest() {
    eye = Spawn(R"({"name": "Eye", "tag": "MainCamera", "position": [0, 30, -30], "rotation": [45, 0, 0],
        "components": [{"type": "Camera"}, {"type": "PMCameraMoveZoom", "MoveSmoothness": 0}]})");
    mover = eye->GetComponent<PMCameraMoveZoom>();
    camera = eye->GetComponent<Camera>();
    Step();
  }

  // A miss fails the test but does not stop it, so the returned point means something only where
  // the view meets the ground.
  Vector3 GroundUnder(Vector2 screen) const {
    Vector3 point;
    EXPECT_TRUE(mover->CalcHitGroundPointByScreenPos(screen, point));
    return point;
  }

  Ref<SceneObject> eye;
  Ref<PMCameraMoveZoom> mover;
  Ref<Camera> camera;
};

TEST_F(CameraTest, APanKeepsTheGroundUnderTheFinger) {
  const Vector3 grabbed = GroundUnder(kMiddle);
  const Vector3 start = eye->GetTransform().Position();
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  for (int i = 1; i <= 4; ++i) {
    Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(40 * i, 25 * i));
    Step();
  }
  Step();
  const Vector3 under = GroundUnder(kMiddle + Vector2(160, 100));
  EXPECT_NEAR(glm::distance(under, grabbed), 0, 1e-3f);
  // Turning the camera could also keep the point under the finger, so the test asks for real
  // travel as well.
  EXPECT_GT(glm::distance(eye->GetTransform().Position(), start), 5);
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(160, 100));
  Step();
}

TEST_F(CameraTest, APinchMovesAlongTheViewAndKeepsThePointUnderItsCentre) {
  mover->ZoomInRatio = 20;
  const float before = mover->CalcDistanceOfPointToGround(mover->Destination());
  const Vector3 centre = GroundUnder(kMiddle);
  // The fingers stand 64 pixels either side of the middle and part evenly to 320, so their centre
  // stays at kMiddle and the ground under it must not shift.
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle - Vector2(64, 0));
  Input::FeedTouch(1, TouchPhase::kBegan, kMiddle + Vector2(64, 0));
  Step();
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle - Vector2(320, 0));
  Input::FeedTouch(1, TouchPhase::kMoved, kMiddle + Vector2(320, 0));
  Step();
  Step();
  // From a tenth of the screen's width apart to a half: 0.4 x 20 = 8 units nearer.
  EXPECT_NEAR(mover->CalcDistanceOfPointToGround(eye->GetTransform().Position()), before - 8, 1e-3f);
  EXPECT_NEAR(glm::distance(GroundUnder(kMiddle), centre), 0, 1e-3f);

  // Lifting one finger lets the other pan on from where it is, without a jump.
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle - Vector2(320, 0));
  // The lift gets a frame of its own before the position is read. The other finger then reports
  // the place it already holds, 320 pixels right of the old centre, so a pan still measured from
  // that centre would show as a jump.
  Step();
  const Vector3 at = eye->GetTransform().Position();
  Input::FeedTouch(1, TouchPhase::kMoved, kMiddle + Vector2(320, 0));
  Step();
  EXPECT_NEAR(glm::distance(eye->GetTransform().Position(), at), 0, 1e-3f);
}

TEST_F(CameraTest, TheDistanceToTheGroundAndTheRegionHoldTheDestination) {
  const Ref<SceneObject> far = Spawn(R"({"name": "Far", "position": [0, 0, -60], "components": [{"type": "Camera"},
      {"type": "PMCameraMoveZoom", "MoveSmoothness": 0}]})");
  far->GetTransform().SetPosition({0, 60, 0});
  far->GetTransform().SetEulerAngles({90, 0, 0});
  Step();
  EXPECT_NEAR(far->GetTransform().Position().y, 50, 1e-3f);

  // A square of 10 x 10 about the origin. The target (40, 40) lies beyond both edges, so it is
  // held at the corner (5, 5). What is held is the ground point in the middle of the view, not the
  // spot below the camera.
  mover->GroundRegionPolys = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
  mover->MoveToTarget({40, 0, 40});
  Vector3 centre;
  mover->FixPositionToDest();
  mover->CalcHitGroundPointByViewPoint({0.5f, 0.5f}, centre);
  EXPECT_NEAR(centre.x, 5, 1e-3f);
  EXPECT_NEAR(centre.z, 5, 1e-3f);

  mover->SetCameraDisToGround(100);
  EXPECT_NEAR(mover->CalcDistanceOfPointToGround(mover->Destination()), 50, 1e-3f);
}

TEST_F(CameraTest, ATouchThatBeginsOnAnObstacleMovesNothingUntilAllFingersLift) {
  Spawn(R"({"name": "Rock", "layer": 8, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})");
  // The field is a bit mask, so layer 8 is given as 1 << 8 = 256. The rock lies at the origin,
  // where the middle of the view meets the ground, so the first finger lands on it.
  mover->ObstacleLayer = 1 << 8;
  const Vector3 start = eye->GetTransform().Position();
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  Input::FeedTouch(1, TouchPhase::kBegan, kMiddle + Vector2(300, 0));
  Step();
  for (int i = 1; i <= 4; ++i) {
    Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(0, 40 * i));
    Input::FeedTouch(1, TouchPhase::kMoved, kMiddle + Vector2(300 + 40 * i, 0));
    Step();
  }
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle);
  Input::FeedTouch(1, TouchPhase::kEnded, kMiddle);
  Step(2);
  EXPECT_EQ(eye->GetTransform().Position(), start);

  // The same finger off the rock pans.
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle + Vector2(500, 300));
  Step();
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(400, 300));
  Step();
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(400, 300));
  Step();
  EXPECT_NE(eye->GetTransform().Position(), start);
  mover->SavePosition();
  const Vector3 panned = eye->GetTransform().Position();

  // Play ignores the fingers that are down, as an obstacle would.
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle + Vector2(500, 300));
  Step();
  // The press has had its frame by now, so this covers a finger that was already down. The same
  // move of 100 pixels to the left panned the camera a moment ago, which gives the unchanged
  // position its meaning.
  mover->Play(true);
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(400, 300));
  Step();
  EXPECT_EQ(eye->GetTransform().Position(), panned);
}

TEST_F(CameraTest, TheGestureReaderIsBlockedByWhatTheUiCameraSees) {
  UiTools::SetUI(nullptr);
  const Ref<SceneObject> panel = Spawn(R"({"name": "Panel", "components": [{"type": "BoxCollider",
      "size": [100, 100, 1]}]})",
                                       &UiTools::UIRoot()->GetTransform());
  const Ref<PMGestureProcessor> reader = SceneObject::Create("Reader")->AddComponent<PMGestureProcessor>();
  int heard = 0;
  reader->onSingleTouchBegin.Add(Owner(), [&](Vector2) { ++heard; });
  reader->onSingleTouchEnd.Add(Owner(), [&](Vector2) { ++heard; });
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle);
  Step();
  EXPECT_EQ(heard, 1);  // only the end, in the frame in which the last finger lifts
  // The frame after Destroy lets the panel go before the next press looks for what lies under it.
  panel->Destroy();
  Step();
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  EXPECT_EQ(heard, 2);
  (void)TakeErrors();
}

}  // namespace
}  // namespace plumwick
