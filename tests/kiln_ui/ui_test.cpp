/*
 * Builds the canvas that UI tests start from, feeds one finger through Input with a frame after
 * each change, and collects the events that recorders see.
 */
#include "ui_test.h"

#include "kiln/system/text.h"

namespace test {

using namespace kiln;

namespace {

// One list shared by all recorders, so the order of events across objects is kept.
struct Notes {
  std::vector<std::string> lines;
};

}  // namespace

UiTest::UiTest() {
  canvasObject = SceneObject::Create("Canvas");
  canvas = canvasObject->AddComponent<Canvas>();
}

Ref<SceneObject> UiTest::Box(const std::string& name, Vector2 position, Vector2 size, Ref<SceneObject> parent) {
  const Ref<SceneObject> object = SceneObject::Create(name, &(parent ? parent : canvasObject)->GetTransform());
  UiRect& rect = UiRect::Of(*object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

void UiTest::Press(Vector2 at) {
  finger_ = at;
  Input::FeedTouch(1, TouchPhase::kBegan, at);
  Step();
}

void UiTest::MoveTo(Vector2 at) {
  finger_ = at;
  Input::FeedTouch(1, TouchPhase::kMoved, at);
  Step();
}

void UiTest::Release() {
  // Lifts where the finger last was, so a Press or MoveTo must come first.
  Input::FeedTouch(1, TouchPhase::kEnded, finger_);
  Step();
}

void UiTest::Tap(Vector2 at) {
  Press(at);
  Release();
}

void UiTest::Swipe(Vector2 from, Vector2 to, int steps) {
  Press(from);
  // Four steps from 0 to 100 stop at 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
  Release();
}

void EventRecorder::Describe(Class<EventRecorder>&) {}

// Empties the list while reading it.
std::string EventRecorder::Take() { return Join(std::exchange(Service<Notes>().lines, {}), ","); }

void EventRecorder::Note(const std::string& kind) { Service<Notes>().lines.push_back(kind + " " + Object().Name()); }

KILN_CLASS(EventRecorder);

}  // namespace test
