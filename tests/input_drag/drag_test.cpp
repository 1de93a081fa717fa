#include "input/colliders/collider_event_trigger_listener.h"
#include "input/colliders/input_tool.h"
#include "input/drag/pm_drag_rigid_body.h"
#include "input/drag/sprite_drag.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/physics/2d/collider_2d.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics.h"
#include "kiln/physics/3d/physics_body.h"
#include "kiln/physics/physics_material.h"
#include "kiln/physics/physics_raycaster.h"
#include "kiln/system/files.h"
#include "support/engine_test.h"

namespace plumwick {

/// Notes the hover and drop messages that reach its object.
class DropNote : public kiln::Component {
 public:
  std::vector<std::string> heard;

  void OnHover(const kiln::Value& /*what*/) { heard.push_back("hover"); }
  void OnHoverOut() { heard.push_back("out"); }
  void OnDrop(const kiln::Value& /*what*/) { heard.push_back("drop"); }

  static void Describe(kiln::Class<DropNote>& c) {
    c.Method("OnHover", &DropNote::OnHover, kMessage)
        .Method("OnHoverOut", &DropNote::OnHoverOut, kMessage)
        .Method("OnDrop", &DropNote::OnDrop, kMessage);
  }
};

KILN_CLASS(DropNote);

namespace {

using namespace kiln;
using testing::ElementsAre;

/// An orthographic main camera at 100 pixels a unit over a 1280 x 720 screen, whose middle is the world's origin.
class DragTest : public test::EngineTest {
 protected:
  static constexpr Vector2 kMiddle{640, 360};

  DragTest() {
    Spawn(R"({"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "orthographic": true, "orthographicSize": 3.6}]})");
  }

  /// Where a point of the plane z = 0 is on the screen.
  static Vector2 ScreenOf(Vector2 world) { return Camera::Main()->WorldToScreenPoint({world, 0}); }

  void Down(Vector2 world) {
    Input::FeedTouch(0, TouchPhase::kBegan, ScreenOf(world));
    Step();
  }
  void Move(Vector2 world) {
    Input::FeedTouch(0, TouchPhase::kMoved, ScreenOf(world));
    Step();
  }
  void Up(Vector2 world) {
    Input::FeedTouch(0, TouchPhase::kEnded, ScreenOf(world));
    Step();
  }
};

TEST_F(DragTest, ThePressGoesToTheNearestColliderWithAListenerAndTheReleaseFollowsIt) {
  const Ref<SceneObject> near = Spawn(R"({"name": "Near", "position": [0, 0, -1],
      "components": [{"type": "BoxCollider"}]})");
  const Ref<SceneObject> glass = Spawn(R"({"name": "Glass", "position": [0, 0, -2],
      "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  const Ref<SceneObject> far = Spawn(R"({"name": "Far", "position": [0, 0, 1],
      "components": [{"type": "BoxCollider"}]})");
  std::vector<std::string> heard;
  for (const Ref<SceneObject>& object : {near, far}) {
    const Ref<ColliderEventTriggerListener> listener = ColliderEventTriggerListener::Get(object);
    for (auto [event, what] : {std::pair{&ColliderEventTriggerListener::OnClick, "click"},
                               {&ColliderEventTriggerListener::OnDown, "down"},
                               {&ColliderEventTriggerListener::OnUp, "up"}}) {
      ((*listener).*event).Add(Owner(), [&heard, what](Ref<SceneObject> sender) {
        heard.push_back(sender->Name() + " " + what);
      });
    }
  }
  EXPECT_TRUE(SceneObject::Find("Checker"));
  Down({0, 0});
  Move({3, 2});
  Up({3, 2});
  EXPECT_THAT(heard, ElementsAre("Near click", "Near down", "Near up"));

  heard.clear();
  near->Destroy();
  Step();
  Down({0, 0});
  Up({0, 0});
  EXPECT_THAT(heard, ElementsAre("Far click", "Far down", "Far up"));

  heard.clear();
  InputTool::SetOnUI(true);
  Down({0, 0});
  Up({0, 0});
  EXPECT_TRUE(heard.empty());
  InputTool::SetOnUI(false);

  Down({0, 0});
  far->Destroy();
  Step();
  Up({0, 0});
  EXPECT_THAT(heard, ElementsAre("Far click", "Far down"));
  (void)glass;
}

class SpriteDragTest : public DragTest {
 protected:
  SpriteDragTest() {
    stone = Spawn(R"({"name": "Stone", "components": [{"type": "SpriteRenderer", "sortingOrder": 2},
        {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "SpriteDrag", "dragChangeOrder": 5}]})");
    drag = stone->GetComponent<SpriteDrag>();
    drag->OnBeginDragAction.Add(Owner(), [this](Ref<SpriteDrag>) { heard.push_back("begin"); });
    drag->OnEndDragAction.Add(Owner(), [this](Ref<SpriteDrag>) { heard.push_back("end"); });
    drag->OnTweenStartAction.Add(Owner(), [this](Ref<SpriteDrag>) { heard.push_back("back"); });
    drag->OnTweenBackAction.Add(Owner(), [this](Ref<SpriteDrag>) { heard.push_back("home"); });
  }

  Ref<SceneObject> stone;
  Ref<SpriteDrag> drag;
  std::vector<std::string> heard;
};

TEST_F(SpriteDragTest, TheSpriteFollowsMoreTightlyEachFrameAndKeepsItsGrabPoint) {
  Down({0.25f, 0});
  EXPECT_TRUE(heard.empty());
  Step();  // the first frame held starts the drag
  EXPECT_THAT(heard, ElementsAre("begin"));
  EXPECT_EQ(stone->GetComponent<SpriteRenderer>()->sortingOrder, 7);
  Move({2.25f, 0});
  EXPECT_NEAR(stone->GetTransform().Position().x, 2 * 0.31f, 1e-4f);
  Step();
  EXPECT_NEAR(stone->GetTransform().Position().x, 0.62f + 1.38f * 0.32f, 1e-4f);
  Step(80);
  EXPECT_NEAR(stone->GetTransform().Position().x, 2, 1e-4f);
  Up({2.25f, 0});
  EXPECT_THAT(heard, ElementsAre("begin", "end"));
  EXPECT_EQ(stone->GetComponent<SpriteRenderer>()->sortingOrder, 2);

  // A press and release in place, with no frame held between, starts nothing.
  heard.clear();
  Down({2, 0});
  Up({2, 0});
  EXPECT_TRUE(heard.empty());
}

TEST_F(SpriteDragTest, OnlyTheTopSpriteCanBePressedUnlessToldOtherwiseAndTwoFingersPressNothing) {
  const Ref<SceneObject> cover = Spawn(R"({"name": "Cover", "position": [0, 0, -1], "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "SpriteDrag"}]})");
  int coverDrags = 0;
  cover->GetComponent<SpriteDrag>()->OnBeginDragAction.Add(Owner(), [&](Ref<SpriteDrag>) { ++coverDrags; });
  const auto stroke = [this] {
    Down({0, 0});
    Move({1, 0});
    Up({1, 0});
  };
  stroke();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(coverDrags, 1);
  drag->dragIgnoreTop = false;
  stroke();
  EXPECT_THAT(heard, ElementsAre("begin", "end"));

  heard.clear();
  Input::FeedTouch(0, TouchPhase::kBegan, ScreenOf({2, 2}));
  Input::FeedTouch(1, TouchPhase::kBegan, ScreenOf({0, 0}));
  Step();
  Input::FeedTouch(1, TouchPhase::kMoved, ScreenOf({1, 0}));
  Step(3);
  EXPECT_TRUE(heard.empty());
}

TEST_F(SpriteDragTest, AVetoHoldsTheDragUntilItLifts) {
  bool allowed = false;
  drag->DragValidCheckEvent = [&] { return allowed; };
  Down({0, 0});
  Move({1, 0});
  Move({2, 0});
  EXPECT_FALSE(drag->CanDrag());
  EXPECT_EQ(stone->GetTransform().Position(), Vector3());
  allowed = true;
  Move({2, 0});
  EXPECT_TRUE(drag->CanDrag());
  EXPECT_THAT(heard, ElementsAre("begin"));
  Up({2, 0});
}

TEST_F(SpriteDragTest, AReleaseReturnsTheSpriteByItsBackEffect) {
  drag->releaseAutoBack = true;
  drag->backEffect = SpriteDrag::DragBackEffect::TweenPosition;
  Down({0, 0});
  Move({2, 1});
  Step(20);
  Up({2, 1});
  EXPECT_FALSE(drag->IsEnabled());
  Advance(0.6);
  EXPECT_TRUE(drag->IsEnabled());
  EXPECT_NEAR(stone->GetTransform().Position().x, 0, 1e-4f);
  EXPECT_THAT(heard, ElementsAre("begin", "back", "end", "home"));

  heard.clear();
  drag->backEffect = SpriteDrag::DragBackEffect::Destroy;
  Down({0, 0});
  Move({1, 0});
  Up({1, 0});
  EXPECT_THAT(heard, ElementsAre("begin", "back", "end"));
  EXPECT_FALSE(stone);
}

TEST_F(SpriteDragTest, WhatLiesUnderTheTriggerHearsOfTheHoverAndTheDrop) {
  const Ref<SceneObject> bin = Spawn(R"({"name": "Bin", "position": [3, 0, 0],
      "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DropNote"}]})");
  stone->SetLayer(2);
  drag->sendHoverEvent = true;
  drag->triggerType = SpriteDrag::TriggerType::Circle;
  drag->triggerRadius = 0.3f;
  drag->dropRayCastMask = ~(1 << 2);
  const Ref<DropNote> own = stone->AddComponent<DropNote>();
  Down({0, 0});
  Move({0.5f, 0});
  Move({3, 0});
  Step(80);
  Up({3, 0});
  const std::vector<std::string>& binHeard = bin->GetComponent<DropNote>()->heard;
  ASSERT_FALSE(binHeard.empty());
  EXPECT_EQ(binHeard.back(), "drop");
  EXPECT_EQ(own->heard.front(), "out");
  EXPECT_EQ(own->heard.back(), "drop");
}

class BodyDragTest : public DragTest {
 protected:
  BodyDragTest() {
    Physics::SetGravity({});
    const Ref<SceneObject> eye = SceneObject::Find("Eye");
    eye->GetComponent<Camera>()->orthographic = false;
    eye->AddComponent<PhysicsRaycaster>();
    crate = Spawn(R"({"name": "Crate", "components": [{"type": "PhysicsBody", "drag": 0.5, "useGravity": true},
        {"type": "BoxCollider"}, {"type": "PMDragRigidBody", "IsOpenAntiShake": true}]})");
    body = crate->GetComponent<PhysicsBody>();
    Lua().Globals().Set("crate", crate);
    Lua().Globals().Set("relaySource", ReadFile(Path(SAMPLE_SCRIPTS) / "PressRelay.lua.txt"));
    Eval("load(relaySource)().Attach(crate)");
  }

  Ref<SceneObject> crate;
  Ref<PhysicsBody> body;
};

TEST_F(BodyDragTest, AHeldBodyIsPulledTowardTheFingerAndGetsItsOwnSettingsBack) {
  const std::shared_ptr<PhysicsMaterial> own = std::make_shared<PhysicsMaterial>();
  crate->GetComponent<BoxCollider>()->material = own;
  Down({0, 0});
  EXPECT_EQ(body->Drag(), 10);
  EXPECT_FALSE(body->useGravity);
  EXPECT_NE(crate->GetComponent<BoxCollider>()->material, own);
  Move({0.5f, 0});
  for (int i = 1; i <= 8; ++i) Move({0.5f + 0.25f * i, 0});
  Step(60);
  EXPECT_NEAR(crate->GetTransform().Position().x, 2.5f, 0.2f);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0, 0.05f);
  Up({2.5f, 0});
  EXPECT_EQ(body->Drag(), 0.5f);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->material, own);
}

TEST_F(BodyDragTest, ASecondPressKeepsTheBodysOwnSettingsAndALoneReleaseChangesNothing) {
  // What a scene's own relay may send: a release with no press, then a press told twice.
  crate->SendMessage("OnPress", false);
  EXPECT_EQ(body->Drag(), 0.5f);
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  Step();
  crate->SendMessage("OnPress", true);
  crate->SendMessage("OnPress", true);
  EXPECT_EQ(body->Drag(), 10);
  Input::FeedTouch(0, TouchPhase::kEnded, kMiddle);
  Step();
  EXPECT_EQ(body->Drag(), 0.5f);
  EXPECT_TRUE(body->useGravity);
}

TEST_F(BodyDragTest, APressThatMissesTheBodyStartsNoDrag) {
  const Ref<PMDragRigidBody> drag = crate->GetComponent<PMDragRigidBody>();
  std::vector<std::string> events;
  drag->OnTouchBegin.Add(crate, [&](Ref<PMDragRigidBody>) { events.push_back("begin"); });
  drag->OnTouchEnd.Add(crate, [&](Ref<PMDragRigidBody>) { events.push_back("end"); });
  drag->OnDragging.Add(crate, [&](Ref<PMDragRigidBody>) { events.push_back("dragging"); });
  // A drag and its release first, so that there is a last grab to fall back on.
  Down({0, 0});
  Up({0, 0});
  events.clear();
  const Vector3 before = crate->GetTransform().Position();

  Input::FeedTouch(0, TouchPhase::kBegan, ScreenOf({3, 2}));
  Step();
  crate->SendMessage("OnPress", true);
  Step(10);
  EXPECT_EQ(body->Drag(), 0.5f) << "the body keeps its own settings";
  EXPECT_TRUE(body->useGravity);
  EXPECT_LT(glm::length(crate->GetTransform().Position() - before), 1e-4f) << "nothing pulls it";
  crate->SendMessage("OnPress", false);
  Input::FeedTouch(0, TouchPhase::kEnded, ScreenOf({3, 2}));
  Step();
  EXPECT_THAT(events, testing::IsEmpty());

  Down({0, 0});
  EXPECT_EQ(body->Drag(), 10) << "a press on it still holds it";
  EXPECT_THAT(events, testing::Contains("begin"));
}

}  // namespace
}  // namespace plumwick
