/*
 * Plays whole strokes of one, two and three fingers on a box and checks what its touch components
 * report or do to it. Down, Move and Up feed events, and Step runs the frame that delivers them,
 * so events fed before one Step share a frame. The first tests record the callbacks of a
 * TouchEventTrigger; the GestureTest ones read the box's transform after a MultiFingerGesture has
 * changed it. The last follows a reader that hears the whole screen and belongs to no box.
 */
#include "input/touch/multi_finger_gesture.h"
#include "input/touch/pm_gesture_processor.h"
#include "input/touch/touch_event_trigger.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/physics/3d/collider.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;

/// A 1920 x 1080 screen seen by an orthographic main camera at 100 pixels a unit, with a 4-unit box in its middle.
class TouchTest : public test::EngineTest {
 protected:
  static constexpr Vector2 kMiddle{960, 540};

  TouchTest() {
    Screen::SetSize(1920, 1080);
    // The orthographic size is half the view's height: 2 x 5.4 = 10.8 units over 1080 pixels makes
    // 100 pixels a unit. The box of 4 units thus covers x from 760 to 1160 and y from 340 to 740
    // on the screen.
    Spawn(R"({"name": "Eye", "tag": "MainCamera", "components": [
        {"type": "Camera", "orthographic": true, "orthographicSize": 5.4}]})")
        ->GetTransform()
        .SetLocalPosition({0, 0, -10});
    box = Spawn(R"({"name": "Box", "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]})");
  }

  void Down(int id, Vector2 at) { Input::FeedTouch(id, TouchPhase::kBegan, at); }
  void Move(int id, Vector2 at) { Input::FeedTouch(id, TouchPhase::kMoved, at); }
  void Up(int id, Vector2 at) { Input::FeedTouch(id, TouchPhase::kEnded, at); }

  /// Presses in the middle, moves by each offset in turn, a frame each, and lets go where it ended.
  void Stroke(std::vector<Vector2> offsets, int id = 0) {
    Down(id, kMiddle);
    Step();
    Vector2 at = kMiddle;
    for (const Vector2& offset : offsets) {
      // Offsets count from the middle, not from the last place: {100, 0} and then {100, 100} goes
      // to (1060, 540) and then straight up to (1060, 640).
      at = kMiddle + offset;
      Move(id, at);
      Step();
    }
    Up(id, at);
    Step();
  }

  Ref<SceneObject> box;
};

TEST_F(TouchTest, ADragOutIsDecidedOnceAtAThresholdThatFollowsTheScreen) {
  struct Case {
    Vector2 drag;
    float sensitivity;
    bool clicks;
    std::optional<float> direction;
  };
  // On this screen the threshold is 10 pixels times the sensitivity, and reaching it exactly
  // counts. Distance is taken from the press: at 9.9 the last move swings 19.8 pixels to the other
  // side, yet stays within 10 of the press and still clicks. An empty direction means no drag out.
  const Case cases[] = {
      {{10, 0}, 1, false, 0},  {{9.9f, 0}, 1, true, {}}, {{-30, 0}, 1, false, 180}, {{0, -30}, 1, false, -90},
      {{0, 30}, 1, false, 90}, {{15, 0}, 2, true, {}},   {{20, 0}, 2, false, 0},
  };
  const Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(box);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y << " at " << c.sensitivity);
    trigger->dragOutSensitivity = c.sensitivity;
    int clicks = 0;
    std::optional<float> direction;
    trigger->onClick = [&](Ref<SceneObject>, TouchEventData) { ++clicks; };
    trigger->onTouchMoved = [&](Ref<SceneObject>, TouchEventData) {
      // Asked in the move that crosses the threshold, it is still undecided.
      for (float from = -180; from <= 180; from += 90) {
        // A range with equal ends asks for one exact angle: 0 is right, 90 up, 180 left and -90
        // down. The last answer wins, so if the mirrored final move were judged afresh, a drag to
        // the right would end as 180 instead of 0.
        if (trigger->IsDragOut(from, from)) direction = from;
      }
    };
    // The direction is judged at the second move: the first one crosses, and the second looks the other way.
    Stroke({c.drag, c.drag, -c.drag});
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    EXPECT_EQ(direction, c.direction);
    // The release clears the decision. The next case uses the same trigger and has to start
    // undecided.
    EXPECT_FALSE(trigger->IsDragOut(-180, 180));
  }
}

TEST_F(TouchTest, RecordsCarryTheWorldPointsOfAPressAndItsMoves) {
  const Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(box);
  box->GetTransform().SetPosition({0.5f, 0, 0});
  std::vector<TouchEventData> seen;
  trigger->onTouchBegan = [&](Ref<SceneObject>, TouchEventData data) { seen.push_back(data); };
  trigger->onTouchMoved = [&](Ref<SceneObject>, TouchEventData data) {
    // If the trigger shared this record, the next move would be measured from (0, 0) and
    // deltaOnScreen would read (1060, 640), not (0, 100).
    data.screenPosition = {};  // a copy: the trigger keeps its own
    seen.push_back(data);
  };
  Stroke({{100, 0}, {100, 100}});
  ASSERT_EQ(seen.size(), 3u);
  // The press is at world x 0 and the box at 0.5, so the offset is the press less the object's
  // position.
  EXPECT_NEAR(seen[0].touchBeganOffsetInWorld.x, -0.5f, 1e-4f);
  EXPECT_NEAR(seen[1].worldPosition.x, 1, 1e-4f);
  EXPECT_NEAR(seen[2].deltaInWorld.y, 1, 1e-4f);
  EXPECT_NEAR(seen[2].lastWorldPostion.x, 1, 1e-4f);
  EXPECT_EQ(seen[2].deltaOnScreen, Vector2(0, 100));
  EXPECT_EQ(seen[2].trigger, trigger);
}

TEST_F(TouchTest, ASecondFingerIsIgnoredUnlessFingersMayOverlap) {
  const Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(box);
  std::vector<std::string> heard;
  const auto note = [&](std::string what) {
    // The text is captured by value because the parameter is gone by the time a callback runs;
    // heard outlives the callbacks' use and goes by reference.
    return [&heard, what](Ref<SceneObject>, TouchEventData data) {
      heard.push_back(what + std::to_string(data.pointerEventData->pointerId));
    };
  };
  trigger->onTouchBegan = note("began ");
  trigger->onTouchEnded = note("ended ");
  trigger->onClick = note("click ");
  for (const bool overlap : {false, true}) {
    trigger->allowOverlapMultiFinger = overlap;
    heard.clear();
    Down(0, kMiddle);
    Step();
    Down(1, kMiddle + Vector2(50, 0));
    Step();
    Up(1, kMiddle + Vector2(50, 0));
    Step();
    Up(0, kMiddle);
    Step();
    if (overlap) {
      EXPECT_THAT(heard, ElementsAre("began 0", "began 1", "ended 1", "click 1", "ended 0", "click 0"));
    } else {
      EXPECT_THAT(heard, ElementsAre("began 0", "ended 0", "click 0"));
    }
  }
}

TEST_F(TouchTest, ABrokenPointerIsSilentUntilItsClickAndTheNextPressStartsClean) {
  const Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(box);
  int heard = 0;
  trigger->onTouchBegan = [&](Ref<SceneObject>, TouchEventData) { trigger->BreakMoveAndEnd(); };
  trigger->onTouchMoved = trigger->onTouchEnded = trigger->onClick = [&](Ref<SceneObject>, TouchEventData) { ++heard; };
  Stroke({{20, 0}, {0, 0}});
  EXPECT_EQ(heard, 0);
  // Without the callback no new break is made, so the end and the click of this second stroke show
  // that a break ends with the pointer it was made for.
  trigger->onTouchBegan = nullptr;
  Stroke({});
  EXPECT_EQ(heard, 2);  // its end and its click
}

TEST_F(TouchTest, AnObjectDestroyedInMidDragTakesNoFurtherEvents) {
  const Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(box);
  int moves = 0;
  trigger->onTouchMoved = [&](Ref<SceneObject> sender, TouchEventData) {
    ++moves;
    sender->Destroy();
  };
  Stroke({{30, 0}, {60, 0}, {90, 0}});
  EXPECT_EQ(moves, 1);
  EXPECT_FALSE(box);
}

TEST_F(TouchTest, ScriptsAssignTheCallbacksAndReadTheRecords) {
  Lua().Globals().Set("box", box);
  Eval(R"(
    heard = {}
    local trigger = TouchEventTrigger.Get(box)
    trigger.onTouchEnded = function(sender, data)
      heard[#heard + 1] = sender.name .. " " .. data.touchBeganPositionOnScreen.x .. " " .. data.screenPosition.x
    end
    trigger.onClick = function(sender, data) heard[#heard + 1] = "click" end)");
  // The drag ends at 960 + 50 = 1010 and is too long for a click, so the list holds one entry.
  // heard is a Lua global so that the next Eval can read it.
  Stroke({{50, 0}});
  EXPECT_EQ(Eval("return table.concat(heard, ',')"), "Box 960.0 1010.0");
}

class GestureTest : public TouchTest {
 protected:
  GestureTest() { gesture = box->AddComponent<MultiFingerGesture>(); }

  /// Two fingers from a and b to c and d, in steps, both moving in every frame.
  void Pinch(Vector2 a, Vector2 b, Vector2 c, Vector2 d, int steps = 4) {
    Down(0, kMiddle + a);
    Down(1, kMiddle + b);
    Step();
    for (int i = 1; i <= steps; ++i) {
      // The cast matters: in whole numbers i / steps would be 0 until the last step. With four
      // steps, a finger going from -50 to -100 passes -62.5, -75 and -87.5.
      const float t = static_cast<float>(i) / steps;
      Move(0, kMiddle + glm::mix(a, c, t));
      Move(1, kMiddle + glm::mix(b, d, t));
      Step();
    }
    Up(0, kMiddle + c);
    Up(1, kMiddle + d);
    Step();
  }

  Ref<MultiFingerGesture> gesture;
};

TEST_F(GestureTest, TwoFingersScaleAndTurnTheObjectWithinItsLimits) {
  gesture->maxScale = {1.5f, 10, 10};
  // The gap grows from 100 to 200 pixels, a factor of 2. Each axis has its own limit, so x stops
  // at 1.5 while y reaches 2.
  Pinch({-50, 0}, {50, 0}, {-100, 0}, {100, 0});
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 1.5f, 1e-3f);
  EXPECT_NEAR(box->GetTransform().LocalScale().y, 2, 1e-3f);

  box->GetTransform().SetLocalScale(Vector3(1));
  const Vector2 turned = Vector2(glm::cos(glm::radians(30.0f)), glm::sin(glm::radians(30.0f))) * 50.0f;
  // The turn is made in a single step because mix follows a straight line, which halfway would
  // bring each finger to about 48.3 from the centre and scale the box as well.
  Pinch({-50, 0}, {50, 0}, -turned, turned, 1);
  EXPECT_NEAR(box->GetTransform().LocalEulerAngles().z, 30, 1e-2f);
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 1, 1e-3f);
}

TEST_F(GestureTest, OneFingerMovesTheObjectAndOneStillFingerOfTwoChangesNothing) {
  int changes = 0;
  gesture->onTransformChanged = [&] { ++changes; };
  Stroke({{50, 0}, {100, 0}});
  EXPECT_NEAR(box->GetTransform().Position().x, 1, 1e-3f);
  EXPECT_EQ(changes, 2);

  box->GetTransform().SetPosition({});
  Down(0, kMiddle);
  Down(1, kMiddle + Vector2(50, 0));
  Step();
  // The gap goes from 50 to 150 pixels, but finger 0 has not moved in this frame, so the box is
  // not scaled by 3.
  Move(1, kMiddle + Vector2(150, 0));
  Step();
  Up(0, kMiddle);
  Up(1, kMiddle + Vector2(150, 0));
  Step();
  EXPECT_EQ(box->GetTransform().LocalScale(), Vector3(1));
}

TEST_F(GestureTest, AThirdFingerIsNeverTakenAndTheTwoGoOn) {
  Down(0, kMiddle + Vector2(-50, 0));
  Down(1, kMiddle + Vector2(50, 0));
  Step();
  Down(2, kMiddle + Vector2(0, 50));
  Step();
  for (int i = 1; i <= 4; ++i) {
    Move(0, kMiddle + Vector2(-50 - 12.5f * i, 0));
    Move(1, kMiddle + Vector2(50 + 12.5f * i, 0));
    Move(2, kMiddle + Vector2(0, 50 + 40.0f * i));
    Step();
  }
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 2, 1e-3f);
  // The third finger climbed 160 pixels; the unmoved box shows that this was not taken for a pan.
  EXPECT_EQ(box->GetTransform().Position(), Vector3());
}

TEST_F(GestureTest, ABreakHoldsUntilEveryFingerHasLifted) {
  // No finger is down yet, but the break still swallows the whole next stroke and ends with its
  // lift.
  gesture->Break();
  Stroke({{50, 0}, {100, 0}});
  EXPECT_EQ(box->GetTransform().Position(), Vector3());
  Stroke({{100, 0}});
  EXPECT_NEAR(box->GetTransform().Position().x, 1, 1e-3f);
}

TEST_F(TouchTest, TheGestureReaderTellsOfOneFingerAndOfTwo) {
  const Ref<PMGestureProcessor> reader = SceneObject::Create("Reader")->AddComponent<PMGestureProcessor>();
  std::vector<std::string> heard;
  reader->onSingleTouchBegin.Add(Owner(), [&](Vector2) { heard.push_back("single begin"); });
  reader->onSingleMoving.Add(Owner(), [&](Vector2 at) { heard.push_back(fmt::format("single move {}", at.x)); });
  reader->onSingleTouchEnd.Add(Owner(), [&](Vector2) { heard.push_back("single end"); });
  reader->onDoubleTouchBegin.Add(
      Owner(), [&](Vector2 centre, float d) { heard.push_back(fmt::format("double begin {} {:.3f}", centre.x, d)); });
  reader->onDoubleMoving.Add(Owner(), [&](float d) { heard.push_back(fmt::format("double move {:.3f}", d)); });
  reader->onDoubleTouchEnd.Add(Owner(),
                               [&](Vector2 at, float) { heard.push_back(fmt::format("double end {}", at.x)); });

  // Distances are shares of the screen's width: 192 / 1920 = 0.1 and 384 / 1920 = 0.2, and the
  // first centre is (100 + 292) / 2 = 196. The second finger brings no single end, and the double
  // end carries the place of the finger that stays, 484. That finger goes on with single moves
  // without a new begin, and the single end waits for the last lift.
  Down(0, {100, 100});
  Step();
  Down(1, {292, 100});
  Step();
  Move(1, {484, 100});
  Step();
  Up(0, {100, 100});
  Step();
  Move(1, {500, 100});
  Step();
  Up(1, {500, 100});
  Step();
  EXPECT_THAT(heard, ElementsAre("single begin", "double begin 196 0.100", "double move 0.200", "double end 484",
                                 "single move 500", "single end"));
}

}  // namespace
}  // namespace plumwick
