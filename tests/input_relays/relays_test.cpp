/*
 * Checks the components that pass pointer events on from the object that was touched: to a
 * delegate, to another object, or to a scroll view above. The tests feed touches at the middle of
 * the screen, where the box lies, and compare the recorded events, in order, with what the
 * receiver should have heard. Each touch change is followed by a frame, since input is handled
 * frame by frame. The last test drags a floating image and checks the edge it snaps to.
 */
#include "input/events/event_trigger_listener.h"
#include "input/relays/drag_scroll_rect.h"
#include "input/relays/floating_image.h"
#include "input/relays/forward_event.h"
#include "input/relays/ui_event_delegate.h"
#include "kiln/input/input.h"
#include "kiln/system/files.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;

/// A 200 x 200 box in the middle of an overlay canvas, and another far from it.
class RelayTest : public test::EngineTest {
 protected:
  static constexpr Vector2 kMiddle{640, 360};

  RelayTest() {
    // Far has no Image and lies well away from the touches, so what it hears in these tests has
    // been forwarded to it. The step afterwards lets the canvas lay itself out before the first
    // press.
    root = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "components": [{"type": "UiRect", "sizeDelta": [200, 200]}, {"type": "Image"}]},
        {"name": "Far", "components": [{"type": "UiRect", "sizeDelta": [10, 10], "anchoredPosition": [500, 300]}]}]})");
    box = SceneObject::Find("Box");
    far = SceneObject::Find("Far");
    Step();
  }

  /// A press in the middle, a frame for each move by these offsets, and a release where it ended.
  void Stroke(std::vector<Vector2> offsets) {
    // Offsets are measured from the press, not from the previous move. With none at all the
    // release falls on the press, which makes a plain click.
    Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
    Step();
    Vector2 at = kMiddle;
    for (const Vector2& offset : offsets) {
      at = kMiddle + offset;
      Input::FeedTouch(0, TouchPhase::kMoved, at);
      Step();
    }
    Input::FeedTouch(0, TouchPhase::kEnded, at);
    Step();
  }

  /// Notes what each listener of `object` hears, with `prefix`.
  template <class Hub>
  void Listen(Ref<SceneObject> object, std::string prefix) {
    const Ref<Hub> hub = Hub::Get(object);
    // The handlers run long after this call has returned, so they keep their own copies of
    // `prefix` and `what`.
    const auto note = [this, prefix](std::string what) {
      return [this, prefix, what](Ref<SceneObject>, std::shared_ptr<PointerEvent>) { heard.push_back(prefix + what); };
    };
    hub->OnDown.Add(Owner(), note("down"));
    hub->OnClick.Add(Owner(), note("click"));
    hub->OnBeginDragging.Add(Owner(), note("begin"));
    hub->OnDragging.Add(Owner(), note("drag"));
    hub->OnEndDragging.Add(Owner(), note("end"));
  }

  Ref<SceneObject> root, box, far;
  std::vector<std::string> heard;
};

TEST_F(RelayTest, TheSamplesRelayTellsTheDelegateOfTheFirstTouch) {
  // The script's text is handed over as a global, and load(relaySource)() runs it to get the
  // module. `box` has to be a global too before Attach can name it.
  Lua().Globals().Set("box", box);
  Lua().Globals().Set("relaySource", ReadFile(Path(SAMPLE_SCRIPTS) / "PressRelay.lua.txt"));
  Eval("PressRelay = load(relaySource)()");
  Eval("PressRelay.Attach(box)");
  const Ref<UiEventDelegate> relay = box->AddComponent<UiEventDelegate>();
  std::vector<std::string> events;
  const auto note = [&](std::string what) { return [&events, what](Ref<UiEventDelegate>) { events.push_back(what); }; };
  relay->OnTouchBegin.Add(Owner(), note("begin"));
  relay->OnMoving.Add(Owner(), note("move"));
  relay->OnTouchEnd.Add(Owner(), note("end"));
  relay->OnSingleClick.Add(Owner(), note("click"));
  relay->OnDoubleTouch.Add(Owner(), note("double"));

  // The total offset is measured from the press, so it ends as the last offset, (60, 20), and not
  // as the sum of both moves.
  Stroke({{30, 0}, {60, 20}});
  EXPECT_EQ(relay->PixelTouchBeginPos, kMiddle);
  EXPECT_EQ(relay->PixelTotalOffsetPos, Vector2(60, 20));
  EXPECT_EQ(relay->PixelLastTouchPos, kMiddle + Vector2(60, 20));
  // A release far from its press is no click.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "begin");
  EXPECT_EQ(events.back(), "end");
  EXPECT_THAT(events, testing::Contains("move"));
  EXPECT_THAT(events, testing::Not(testing::Contains("click")));
  // Puts a second between this gesture and the next ones, so that it cannot count towards the
  // double touch below.
  Advance(1);

  // A press leaves the last gesture's offsets until the first drag step.
  events.clear();
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  EXPECT_EQ(relay->PixelTotalOffsetPos, Vector2(60, 20));
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle);
  Step();
  Stroke({});
  // The double touch comes after the second click and does not replace it.
  EXPECT_THAT(events, ElementsAre("begin", "end", "click", "begin", "end", "click", "double"));
}

TEST_F(RelayTest, WithNoTouchDownTheMouseStandsInForTheFirstTouch) {
  const Ref<UiEventDelegate> relay = box->AddComponent<UiEventDelegate>();
  Input::FeedMouseMove({100, 200});
  Step();
  // The messages are sent by hand, with no touch down, so the positions can only come from the
  // mouse: (130, 240) - (100, 200) = (30, 40).
  box->SendMessage("OnPress", true);
  Input::FeedMouseMove({130, 240});
  Step();
  box->SendMessage("OnDrag", Vector2(30, 40));
  EXPECT_EQ(relay->PixelTouchBeginPos, Vector2(100, 200));
  EXPECT_EQ(relay->PixelTotalOffsetPos, Vector2(30, 40));
}

TEST_F(RelayTest, EventsGoOnToEveryHandlerOfTheTargetByTheSwitches) {
  const Ref<ForwardEvent> relay = box->AddComponent<ForwardEvent>([&](ForwardEvent& f) { f.target = far; });
  Listen<EventTriggerListener>(far, "");
  Listen<ToolkitEventTriggerListener>(far, "toolkit ");
  Stroke({});
  // Each event reaches both listeners before the next one is passed on, in the order in which they
  // were added.
  EXPECT_THAT(heard, ElementsAre("down", "toolkit down", "click", "toolkit click"));

  heard.clear();
  // With forwardAll off, only the events whose own switch is on get through, so the press is no
  // longer heard.
  relay->forwardAll = false;
  relay->onPointerClick = true;
  Stroke({});
  EXPECT_THAT(heard, ElementsAre("click", "toolkit click"));
}

TEST_F(RelayTest, TheTargetHearsTheEndOfADragWhateverStopsIt) {
  const Ref<ForwardEvent> relay = box->AddComponent<ForwardEvent>([&](ForwardEvent& f) { f.target = far; });
  Listen<ToolkitEventTriggerListener>(far, "");
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(40, 0));
  Step();
  // Switching the relay off in mid-drag sends the end at once. The real release comes later and
  // must not add a second one.
  relay->SetEnabled(false);
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(80, 0));
  Step();
  EXPECT_THAT(heard, ElementsAre("down", "begin", "drag", "end"));

  heard.clear();
  // With no drag open, switching off and on again tells the target nothing.
  relay->SetEnabled(true);
  relay->SetEnabled(false);
  relay->SetEnabled(true);
  EXPECT_TRUE(heard.empty());
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(40, 0));
  Step();
  far->SetActive(false);
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(80, 0));
  Step();
  far->SetActive(true);
  // An offset of 90 is still within the box, which reaches 100 from its middle, so the release
  // lands on it and counts as a click.
  Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(90, 0));
  Step();
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(90, 0));
  Step();
  // The step that found the target asleep ended the forwarded drag, which an inactive target cannot hear; the later
  // steps were not passed on, and the real end was.
  EXPECT_THAT(heard, ElementsAre("down", "begin", "drag", "click", "end"));
}

TEST_F(RelayTest, AChainOfRelaysBackToItselfStops) {
  box->AddComponent<ForwardEvent>([&](ForwardEvent& f) { f.target = far; });
  far->AddComponent<ForwardEvent>([&](ForwardEvent& f) { f.target = box; });
  Listen<ToolkitEventTriggerListener>(far, "");
  // Box forwards to far and far back to box. Each event is heard once and goes no further round,
  // where an unguarded loop would recurse without end.
  Stroke({});
  EXPECT_THAT(heard, ElementsAre("down", "click"));
}

TEST_F(RelayTest, ADragOnAChildScrollsTheViewAbove) {
  // Unrestricted movement without inertia makes the content follow the pointer exactly, with no
  // spring back and no glide after the release. That leaves 100 - 40 = 60.
  const Ref<SceneObject> view = Spawn(R"({"name": "View", "components": [
      {"type": "UiRect", "sizeDelta": [400, 400]}, {"type": "Image"},
      {"type": "ScrollView", "horizontal": false, "movement": "Unrestricted", "inertia": false,
       "content": {"object": "Content", "component": "UiRect"}}],
    "children": [{"name": "Content", "components": [{"type": "UiRect", "sizeDelta": [400, 2000]}],
      "children": [{"name": "Button", "components": [{"type": "UiRect", "sizeDelta": [300, 100]},
        {"type": "Image"}, {"type": "Button"}, {"type": "DragScrollRect"}]}]}]})",
                                      &root->GetTransform());
  Step();
  const Ref<UiRect> content = view->GetTransform().Child(0).Object().GetComponent<UiRect>();
  // The drag begins at the first move, from where the pointer is then.
  Stroke({{0, 40}, {0, 100}});
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 60);
}

TEST_F(RelayTest, AFloatingImageSnapsToTheNearestEdgeAFrameAfterItsRelease) {
  const Ref<SceneObject> bay = Spawn(R"({"name": "Bay", "components": [{"type": "UiRect", "sizeDelta": [800, 400]}],
      "children": [{"name": "Bubble", "components": [{"type": "UiRect", "sizeDelta": [100, 100]},
                                                      {"type": "FloatingImage"}]}]})",
                                     &root->GetTransform());
  Step();
  const Ref<FloatingImage> bubble = bay->GetTransform().Child(0).Object().GetComponent<FloatingImage>();
  std::vector<std::string> edges;
  bubble->OnAdhereDown = [&](Ref<UiRect>) { edges.push_back("down"); };
  bubble->OnAdhereLeft = [&](Ref<UiRect>) { edges.push_back("left"); };
  // The first step of the drag only notes where the pointer is.
  Stroke({{50, 0}, {100, 0}, {150, 0}});
  EXPECT_EQ(bubble->GetRect().AnchoredPosition(), Vector2(100, 0));
  // The release itself leaves the bubble where it was dropped, and the snap comes on this next
  // frame. From (100, 0) in a bay of 800 x 400 the right edge is 300 away and the left 500, while
  // top and bottom are both 200 away; the tie goes to the bottom, at y = -200.
  Step();
  EXPECT_EQ(bubble->GetRect().AnchoredPosition(), Vector2(100, -200));
  EXPECT_THAT(edges, ElementsAre("down"));
}

}  // namespace
}  // namespace plumwick
