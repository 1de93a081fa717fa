/*
 * Checks how raw input events become the state that a frame sees. What is fed waits in a queue
 * until the next Step, which takes as many events as one frame can show and leaves the rest for
 * later frames. The tests therefore feed a batch, step, and compare touches, keys and typed text
 * frame by frame. The last two cover InputReplay, which feeds such events from a JSON list at
 * given frames.
 */
#include "kiln/input/input.h"
#include "kiln/graphics/screen.h"

#include "kiln/input/input_replay.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::HasSubstr;

using InputFeeds = test::EngineTest;

// Gives id and phase in the order of the touches, so that a whole frame can be compared at once.
std::vector<std::pair<int, TouchPhase>> Phases() {
  std::vector<std::pair<int, TouchPhase>> phases;
  for (const Touch& touch : Input::Touches()) phases.emplace_back(touch.id, touch.phase);
  return phases;
}

TEST_F(InputFeeds, GiveTouchesTheSmallestFreeIdsAndAFrameForEveryPhase) {
  // The system's ids, 7001 and 7002, become 0 and 1. Two different fingers can begin in the same
  // frame; only phases of one finger have to wait for each other.
  Input::FeedTouch(7001, TouchPhase::kBegan, {10, 20});
  Input::FeedTouch(7002, TouchPhase::kBegan, {30, 40});
  EXPECT_TRUE(Input::Touches().empty()) << "what is fed shows from the next input phase on";
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kBegan), std::pair(1, TouchPhase::kBegan)));
  EXPECT_TRUE(Input::PointerWentDown());
  EXPECT_EQ(Input::PointerPosition(), Vector2(10, 20)) << "the finger that touched an empty screen leads";

  // A tap shorter than a frame: the second finger's move and end come in one go, and still take a frame each.
  Input::FeedTouch(7001, TouchPhase::kMoved, {15, 20});
  Input::FeedTouch(7001, TouchPhase::kMoved, {18, 22});
  Input::FeedTouch(7001, TouchPhase::kEnded, {18, 22});
  Input::FeedTouch(7002, TouchPhase::kEnded, {30, 40});
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kEnded), std::pair(1, TouchPhase::kEnded)));
  // Both moves and the end are merged into one frame, and the delta spans them all: from (10, 20)
  // to (18, 22).
  EXPECT_EQ(Input::Touches()[0].delta, Vector2(8, 2));
  EXPECT_TRUE(Input::PointerWentUp());
  EXPECT_FALSE(Input::IsPointerHeld());

  // Begin and end of one finger are fed together but must show in two frames, or code that looks
  // once a frame would miss the tap. The new finger gets id 0 again, as both ids are free by then.
  Input::FeedTouch(7003, TouchPhase::kBegan, {1, 1});
  Input::FeedTouch(7003, TouchPhase::kEnded, {1, 1});
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kBegan))) << "ended touches leave, and free their ids";
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kEnded)));
  Step();
  EXPECT_TRUE(Input::Touches().empty());
}

TEST_F(InputFeeds, IgnoreUnknownTouchesAndPositionsThatAreNotNumbers) {
  Input::FeedTouch(5, TouchPhase::kMoved, {1, 1});
  Input::FeedTouch(5, TouchPhase::kEnded, {1, 1});
  // A touch whose first position is refused never begins, so it takes up no id.
  Input::FeedTouch(6, TouchPhase::kBegan, {NAN, 1});
  Input::FeedTouch(7, TouchPhase::kBegan, {INFINITY, 1});
  Step();
  EXPECT_TRUE(Input::Touches().empty());
}

TEST_F(InputFeeds, MakeTheMouseAFirstTouchWhileItsButtonIsHeld) {
  Input::FeedMouseMove({100, 50});
  Step();
  EXPECT_TRUE(Input::IsMousePresent());
  EXPECT_EQ(Input::PointerPosition(), Vector2(100, 50)) << "a mouse moves the pointer without being held";
  EXPECT_TRUE(Input::Touches().empty());

  // Only button 0 makes a touch: button 1 goes down as well, and there is still one touch. The
  // move joins the same frame, so the touch already shows the later position.
  Input::FeedMouseButton(0, true);
  Input::FeedMouseButton(1, true);
  Input::FeedMouseMove({110, 50});
  Step();
  ASSERT_EQ(Input::Touches().size(), 1u);
  EXPECT_TRUE(Input::Touches()[0].isMouse);
  EXPECT_EQ(Input::Touches()[0].id, 0);
  EXPECT_EQ(Input::Touches()[0].position, Vector2(110, 50));
  EXPECT_TRUE(Input::MouseButtonWentDown(1));
  EXPECT_TRUE(Input::IsPointerHeld());

  // The pointer leaves in the same frame, and the touch must still be seen to end. Button 1 was
  // not released and stays held.
  Input::FeedMouseButton(0, false);
  Input::FeedMouseLeave();
  Step();
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::kEnded);
  EXPECT_FALSE(Input::IsMousePresent());
  EXPECT_TRUE(Input::IsMouseButtonHeld(1));
}

TEST_F(InputFeeds, KeepKeysAndTypedTextInTheirOrder) {
  // Text and keys split the queue into frames: "ab" in the first, the two presses in the second,
  // "c" in the third. Without the split, a reader could not tell whether the backspace came before
  // or after the text.
  Input::FeedText("ab");
  Input::FeedKey(Key::kBackspace, true);
  Input::FeedKey(Key::kBackspace, true);
  Input::FeedKey(Key::kBackspace, false);
  Input::FeedText("c");
  Step();
  EXPECT_EQ(Input::TypedText(), "ab");
  EXPECT_TRUE(Input::KeyPresses().empty()) << "a frame has keys or typed text, never both";
  Step();
  EXPECT_THAT(Input::KeyPresses(), ElementsAre(Key::kBackspace, Key::kBackspace)) << "with the repeats";
  EXPECT_TRUE(Input::KeyWentDown(Key::kBackspace));
  EXPECT_EQ(Input::TypedText(), "");
  Step();
  EXPECT_FALSE(Input::IsKeyHeld(Key::kBackspace));
  EXPECT_EQ(Input::TypedText(), "c");
}

TEST_F(InputFeeds, CancelEveryTouchAndKey) {
  Input::FeedTouch(1, TouchPhase::kBegan, {1, 1});
  Input::FeedKey(Key::kSpace, true);
  Step();
  // The touch is shown as cancelled for a frame instead of just vanishing, so that whoever follows
  // it can let go; the key is simply no longer held.
  Input::FeedCancel();
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kCancelled)));
  EXPECT_FALSE(Input::IsKeyHeld(Key::kSpace));
}

TEST_F(InputFeeds, AreReadByScripts) {
  Input::FeedTouch(3, TouchPhase::kBegan, {4, 5});
  Step();
  // The count is an integer and the position a float, hence "1" but "4.0".
  EXPECT_EQ(Eval("return Input.touchCount, Input.GetTouch(0).position.x, Input.GetTouch(0).phase == TouchPhase.Began"),
            "1,4.0,true");
  EXPECT_THAT(ErrorOf("Input.GetTouch(1)"), HasSubstr("no touch 1"));
  // GetTouch counts from 0 as C++ does, while `touches` is a Lua list that starts at 1: its first
  // entry has id 0.
  EXPECT_EQ(Eval("return #Input.touches, Input.touches[1].id, Input.IsPointerHeld()"), "1,0,true");
}

TEST_F(InputFeeds, ReplayAFileFrameByFrame) {
  // The steps are out of order on purpose: the touch goes up in frame 3, listed before it goes
  // down in frame 2. Frames count from 1, the first Step after Start, so that one shows nothing.
  const InputReplay replay = InputReplay::Parse(R"([
      {"frame": 3, "touch": "up", "id": 0, "x": 50, "y": 60},
      {"frame": 2, "touch": "down", "id": 0, "x": 40, "y": 60},
      {"frame": 3, "message": "Native_Callback", "text": "1#$#v#$#999"},
      {"frame": 3, "size": [480, 640]}])");
  std::vector<std::string> messages;
  // Messages are not input, so they go to this callback, with their text passed on unchanged.
  replay.Start([&](const std::string& message, const std::string& text) { messages.push_back(message + " " + text); });
  Step();
  EXPECT_TRUE(Input::Touches().empty());
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kBegan)));
  Step();
  EXPECT_THAT(Phases(), ElementsAre(std::pair(0, TouchPhase::kEnded)));
  EXPECT_EQ(Input::Touches()[0].position, Vector2(50, 60));
  EXPECT_THAT(messages, ElementsAre("Native_Callback 1#$#v#$#999"));
  EXPECT_EQ(Screen::Size(), Vector2(480, 640)) << "the screen turns as the step says";
}

TEST_F(InputFeeds, RefuseABrokenReplayWithAClearReason) {
  // Steps are counted from 1 by their place in the list. A step holds one kind of action, so both
  // none and two at once are refused; the fourth case names step 2 because its first step is good.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"frame": 1, "touch": "tap"}])", "step 1: a touch is"},
      {R"([{"frame": 0, "touch": "down"}])", "step 1: its frame"},
      {R"([{"frame": 1}, {"frame": 2}])", "step 1: it needs"},
      {R"([{"frame": 1, "touch": "down"}, {"frame": 2, "touch": "up", "size": [640, 480]}])", "step 2: it needs one"},
      {R"([{"frame": 1, "size": [640]}])", "step 1: a size is a width and a height"},
      {R"([{"frame": 1, "size": [0, 480]}])", "step 1: a picture of 0 x 480 pixels"},
      {R"([{"frame": 1, "touch": "down", "colour": 3}])", "colour"},
      {R"([{"frame": "soon", "touch": "down"}])", "frame"},
      {R"({"frame": 1})", ""},
      {"[", ""},
  };
  for (const auto& [json, reason] : cases) {
    try {
      InputReplay::Parse(json);
      // Reached only when Parse accepts the file. An exception other than Error is not caught here
      // and fails the test too.
      ADD_FAILURE() << json;
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr(reason)) << json;
    }
  }
}

}  // namespace
