#include "input/buttons/press_and_release.h"
#include "input/events/event_trigger_listener.h"
#include "input/relays/ui_event_delegate.h"
#include "kiln/input/input.h"
#include "kiln/ui/image.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;

class PointerHubTest : public test::EngineTest {
 protected:
  PointerHubTest() {
    box = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}],
        "children": [{"name": "Box", "components": [
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 200]},
            {"type": "Image"}]}]})")
              ->GetTransform()
              .Child(0)
              .Object();
    Step();
  }

  void Tap(Vector2 from, Vector2 to) {
    Input::FeedTouch(0, TouchPhase::kBegan, from);
    Step();
    Input::FeedTouch(0, TouchPhase::kMoved, to);
    Step();
    Input::FeedTouch(0, TouchPhase::kEnded, to);
    Step();
  }

  void Tap() { Tap({640, 360}, {640, 360}); }

  template <class Hub>
  void Record(Hub& hub, const std::string& prefix) {
    const auto note = [this, prefix](std::string what) {
      return [this, prefix, what](Ref<SceneObject>, std::shared_ptr<PointerEvent>) { heard.push_back(prefix + what); };
    };
    hub.OnDown.Add(Owner(), note("down"));
    hub.OnUp.Add(Owner(), note("up"));
    hub.OnClick.Add(Owner(), note("click"));
    hub.OnBeginDragging.Add(Owner(), note("begin"));
    hub.OnEndDragging.Add(Owner(), note("end"));
  }

  Ref<SceneObject> box;
  std::vector<std::string> heard;
};

TEST_F(PointerHubTest, ClicksAndDragsReachEachBuildInTurn) {
  const Ref<EventTriggerListener> listener = EventTriggerListener::Get(box);
  EXPECT_EQ(EventTriggerListener::Get(box), listener);
  EXPECT_EQ(listener->OnKilnClick->ListenerCount(), 0);
  Record(*listener, "");
  listener->OnKilnClick->AddListener([this] { heard.push_back("kiln click"); });
  Record(*ToolkitEventTriggerListener::Get(box), "toolkit ");

  Tap();
  EXPECT_THAT(heard, ElementsAre("down", "toolkit down", "up", "toolkit up", "click", "kiln click", "toolkit click"));
  heard.clear();
  Tap({640, 360}, {700, 380});
  EXPECT_THAT(heard, testing::IsSupersetOf({"begin", "toolkit begin", "end", "toolkit end"}));
}

TEST_F(PointerHubTest, SubscriptionsComeAndGoAndCommonClicksReplaceThem) {
  // A panel that opens again takes its handler out before it puts it in, and so holds it once.
  const EventTriggerListener::VoidDelegate1::Subscriber onUp(
      Owner(),
      [this](Ref<SceneObject> object, std::shared_ptr<PointerEvent>) { heard.push_back("up " + object->Name()); });
  for (int i = 0; i < 3; ++i) {
    EventTriggerListener::Get(box)->OnUp.Remove(onUp);
    EventTriggerListener::Get(box)->OnUp.Add(onUp);
  }
  EventTriggerListener::Get(box)->OnKilnClick->AddListener({Owner(), [this] { heard.push_back("kiln"); }});
  Tap();
  EXPECT_THAT(heard, ElementsAre("up Box", "kiln"));
  heard.clear();

  const Ref<EventTriggerListener> listener = EventTriggerListener::Get(box);
  listener->OnDown.Add(Owner(), [this](auto, auto) { heard.push_back("old down"); });
  listener->SetCommonClick([this](auto, auto) { heard.push_back("down"); }, nullptr);
  Tap();
  EXPECT_THAT(heard, ElementsAre("down", "kiln"));
  EXPECT_FALSE(listener->OnUp.HasSubscribers());

  EventTriggerListener::Remove(SceneObject::Create("Bare"));
  EventTriggerListener::Remove(box->GetComponent<Image>());
  Step();
  EXPECT_FALSE(box->GetComponent<EventTriggerListener>());
}

TEST_F(PointerHubTest, AScenesClickCallsGoByNameAndScriptsSeeNeitherBuild) {
  const Ref<SceneObject> button = Spawn(R"({"name": "Panel", "components": [{"type": "Canvas"}],
      "children": [{"name": "Button", "components": [{"type": "UiRect", "sizeDelta": [100, 100]}, {"type": "Image"},
        {"type": "UiEventDelegate"},
        {"type": "EventTriggerListener", "OnKilnClick": {"calls": [
          {"target": {"object": "Button", "component": "UiEventDelegate"}, "method": "OnClick"}]}}]}]})")
                                      ->GetTransform()
                                      .Child(0)
                                      .Object();
  box->SetActive(false);
  Step();
  int clicks = 0;
  button->GetComponent<UiEventDelegate>()->OnSingleClick.Add(Owner(), [&](Ref<UiEventDelegate>) { ++clicks; });
  Tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Eval("return EventTriggerListener == nil, ToolkitEventTriggerListener == nil"), "true,true");
}

TEST_F(PointerHubTest, APressAndReleaseButtonShrinksGrowsBackAndClicksAfterwards) {
  std::vector<float> clickedAt;
  EventTriggerListener::Get(box)->OnClick.Add(Owner(), [this](auto, auto) { heard.push_back("hub click"); });
  Extensions::OnUpClick(box, [&](Ref<SceneObject>, std::shared_ptr<PointerEvent>) { clickedAt.push_back(-1); });
  Extensions::OnUpClick(box, [&](Ref<SceneObject> object, std::shared_ptr<PointerEvent> event) {
    EXPECT_EQ(object, box);
    EXPECT_TRUE(event);
    clickedAt.push_back(static_cast<float>(Time::Now()));
  });

  Input::FeedTouch(0, TouchPhase::kBegan, {640, 360});
  Advance(0.2);
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 0.8f, 1e-4);
  Input::FeedTouch(0, TouchPhase::kEnded, {640, 360});
  Step();
  const double released = Time::Now();
  Advance(0.1);
  EXPECT_THAT(clickedAt, testing::IsEmpty());
  Advance(0.15);
  ASSERT_EQ(clickedAt.size(), 1u);
  EXPECT_NEAR(clickedAt[0], released + 0.2, 0.05);
  EXPECT_NEAR(box->GetTransform().LocalScale().x, 1, 1e-4);
  EXPECT_THAT(heard, ElementsAre("hub click"));
}

}  // namespace
}  // namespace plumwick
