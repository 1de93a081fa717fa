/*
 * Checks which contact callbacks the 3D and 2D physics give, to whom, in what order and with what
 * record. Most tests hang a Forwarder on an object, which turns the callbacks into calls on a Lua
 * table; the table logs them under the object's name, and the test steps the engine and compares
 * the log as text. Others use C++ listeners that keep a record, or that destroy objects in the
 * middle of a callback. Listeners must be in place before the steps that bring the contacts, and
 * reading a log empties it, so a second reading tells just what came since.
 */
#include "kiln/physics/contact_listener.h"
#include "kiln/script/lua_value.h"
#include "kiln_physics/fixture.h"

namespace {

using namespace kiln;
using test::PhysicsTest;

// Indexed with a ContactPhase cast to int, so the names must stand in the order of that enum.
constexpr std::string_view kPhaseNames[] = {"Enter", "Stay", "Exit"};

/// Hands each contact to the Lua table's handler of the same name, as a scripted component's forwarders do.
class Forwarder : public Component, public ContactListener {
 public:
  LuaValue handlers;

  static void Describe(Class<Forwarder>& c) { c.Field("handlers", &Forwarder::handlers); }

 private:
  // The handler's name is put together from the parts: "Trigger", the enter phase and "2D" give
  // OnTriggerEnter2D, while an empty suffix gives the 3D name OnTriggerEnter.
  void Forward(std::string_view kind, ContactPhase phase, std::string_view suffix, Value argument) {
    const std::string name = fmt::format("On{}{}{}", kind, kPhaseNames[static_cast<int>(phase)], suffix);
    // A table without a function of that name is passed over, so a handler table may hold just the
    // callbacks it cares for. The table itself goes first, as the self of the Lua function.
    if (const LuaValue handler = handlers.Get(name); handler.IsFunction()) handler.Call({handlers, argument});
  }

  // A trigger hands over the other collider itself, a collision its whole record. The Lua side can
  // treat both alike as long as it reads just sceneObject, which both offer.
  void OnTrigger(ContactPhase phase, Collider& other) override { Forward("Trigger", phase, "", Ref<Collider>(other)); }
  void OnTrigger(ContactPhase phase, Collider2D& other) override {
    Forward("Trigger", phase, "2D", Ref<Collider2D>(other));
  }
  void OnCollision(ContactPhase phase, const Collision& collision) override {
    Forward("Collision", phase, "", collision);
  }
  void OnCollision(ContactPhase phase, const Collision2D& collision) override {
    Forward("Collision", phase, "2D", collision);
  }
};

KILN_CLASS(Forwarder);

/// Destroys whatever its object touches, and then itself.
class Wrecker : public Component, public ContactListener {
 public:
  static void Describe(Class<Wrecker>&) {}

  int heard = 0;

 private:
  void OnCollision(ContactPhase, const Collision& collision) override { Wreck(collision); }
  void OnCollision(ContactPhase, const Collision2D& collision) override { Wreck(collision); }

  // A template, because the 3D and 2D records are separate types that both have a collider to
  // reach the other object by.
  template <class Record>
  void Wreck(const Record& collision) {
    ++heard;
    collision.collider->Object().DestroyNow();
    // The component's own object goes last: this component belongs to it, so no member may be used
    // after the call.
    Object().DestroyNow();
  }
};

KILN_CLASS(Wrecker);

class ContactsTest : public PhysicsTest {
 protected:
  ContactsTest() {
    // The metatable answers any key with a logging function, so Forward finds a handler for
    // whatever name it builds. An entry is dropped just when it equals the last one: fifty stays
    // in a row leave one entry, while enter, exit, enter leaves three.
    Lua().Run(R"(
      logs = {}
      -- Records what it is told, once for a run of stays.
      function Listener(name)
        local log = {}
        logs[name] = log
        return setmetatable({}, { __index = function(_, key)
          return function(self, contact)
            local entry = key:gsub("^On", "") .. " " .. contact.sceneObject.name
            if log[#log] ~= entry then table.insert(log, entry) end
          end
        end })
      end
    )");
  }

  // Logs are kept by object name, so two listening objects in one test need different names, or
  // the later log replaces the earlier. The name is also pasted into a Lua string in single quotes
  // and must not hold a quote or a backslash.
  void Listen(SceneObject& object) {
    object.AddComponent<Forwarder>([&](Forwarder& forwarder) {
      // Run gives back the results of the chunk, and the listener table is the first of them.
      forwarder.handlers = Lua().Run(fmt::format("return Listener('{}')", object.Name()))[0];
    });
  }

  /// What the listener on that object has heard since it was last asked.
  std::string Log(const std::string& name) {
    // The log is emptied in place, not replaced, because the listener's functions hold on to that
    // same table. After this a contact that still lasts would log its stay anew.
    return Eval(
        fmt::format("local log = logs['{0}'] local text = table.concat(log, ', ') "
                    "for i = #log, 1, -1 do log[i] = nil end return text",
                    name));
  }
};

TEST_F(ContactsTest, ATriggerAndACollisionInTheOrderAScriptSeesThem) {
  const Ref<BoxCollider> ground = Ground();
  Listen(ground->Object());
  // The zone reaches from y = 1.75 to 2.25. The ball, of radius 0.5, has left it once its centre
  // is below 1.25, and lands with its centre at 0.5, so the trigger's exit comes well before the
  // collision's enter.
  const Ref<SceneObject> zone = Place("Zone", {0, 2, 0});
  zone->AddComponent<BoxCollider>([](BoxCollider& box) {
    box.isTrigger = true;
    box.SetSize({4, 0.5f, 4});
  });
  Listen(*zone);
  const Ref<PhysicsBody> ball = Ball({0, 4, 0});
  Listen(ball->Object());

  Advance(2);
  EXPECT_EQ(Log("Ball"),
            "TriggerEnter Zone, TriggerStay Zone, TriggerExit Zone, CollisionEnter Ground, CollisionStay Ground");
  EXPECT_EQ(Log("Zone"), "TriggerEnter Ball, TriggerStay Ball, TriggerExit Ball");
  EXPECT_EQ(Log("Ground"), "CollisionEnter Ball, CollisionStay Ball");

  // Both logs were emptied by the checks above, so what follows holds just the effect of this
  // line.
  ground->SetEnabled(false);
  FixedSteps(1);
  EXPECT_EQ(Log("Ground"), "CollisionExit Ball") << "disabling one is an exit";
  EXPECT_EQ(Log("Ball"), "CollisionExit Ground");
}

TEST_F(ContactsTest, ExitsComeFirstAndABodyHearsOfItsChildrensColliders) {
  // Two triggers side by side, and a body whose small ball, on a child, leaves one for the other in one step.
  for (const auto& [name, x] : {std::pair{"Right", 1.0f}, std::pair{"Left", 0.0f}}) {
    // Left covers x from -0.48 to 0.48 and Right from 0.52 to 1.48. The gap of 0.04 is wider than
    // the tip's 0.02, so the tip can't touch both at once. Right is made first, yet the exit from
    // Left is expected ahead of it.
    Place(name, {x, 0, 0})->AddComponent<BoxCollider>([](BoxCollider& box) {
      box.isTrigger = true;
      box.SetSize({0.96f, 1, 1});
    });
  }
  const Ref<SceneObject> mover = Place("Mover", {0.35f, 0, 0});
  const Ref<PhysicsBody> body = mover->AddComponent<PhysicsBody>();
  body->useGravity = false;
  // From 0.35 the tip goes on to 0.85, 1.35 and 1.85: in Left, in Right, still in Right, and past
  // it. That makes the four steps and five entries below.
  body->SetVelocity({25, 0, 0});  // half a unit a step
  // The collider sits on the child, while the body and the listener sit on the parent.
  const Ref<SceneObject> child = SceneObject::Create("Tip", &mover->GetTransform());
  child->AddComponent<SphereCollider>()->SetRadius(0.01f);
  Listen(*mover);
  FixedSteps(4);
  EXPECT_EQ(Log("Mover"),
            "TriggerEnter Left, TriggerExit Left, TriggerEnter Right, TriggerStay Right, TriggerExit Right");
}

TEST_F(ContactsTest, ACollisionTellsOfTheOtherAndWhereTheyMeet) {
  Ground();
  const Ref<PhysicsBody> ball = Ball({0, 2, 0});
  struct Heard : Component, ContactListener {
    static void Describe(Class<Heard>&) {}
    void OnCollision(ContactPhase phase, const Collision& collision) override {
      // Keeps the values of the impact; taking the stays as well would overwrite them with those
      // of a resting ball.
      if (phase == ContactPhase::kEnter) first = collision;
    }
    Collision first;
  };
  const Ref<Heard> heard = ball->Object().AddComponent<Heard>();
  Advance(1.5);
  ASSERT_TRUE(heard->first.collider);
  EXPECT_EQ(heard->first.collider->Object().Name(), "Ground");
  ASSERT_FALSE(heard->first.contacts.empty());
  EXPECT_NEAR(heard->first.contacts[0].point.y, 0, 0.05f);
  EXPECT_TRUE(IsNear(heard->first.contacts[0].normal, kUpVector)) << "away from the ground";
  // Falling 1.5, it meets the ground at about sqrt(2 g 1.5), and sees the ground come up.
  EXPECT_NEAR(heard->first.relativeVelocity.y, std::sqrt(2 * kGravity * 1.5f), 0.3f);
}

TEST_F(ContactsTest, AContactThatBeginsAfterOneEndedTellsOfItsOwnPair) {
  Ground();
  // The shelf's top is at y = 3, so the ball at 3.5 starts out resting on it.
  const Ref<SceneObject> shelf = Place("Shelf", {0, 2.5f, 0});
  const Ref<BoxCollider> board = shelf->AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({4, 1, 4}); });
  const Ref<PhysicsBody> ball = Ball({0, 3.5f, 0});
  struct Heard : Component, ContactListener {
    static void Describe(Class<Heard>&) {}
    void OnCollision(ContactPhase phase, const Collision& collision) override {
      // The number of stays depends on the number of steps, so they are left out of the list.
      if (phase == ContactPhase::kStay) return;
      told.push_back(fmt::format("{} {}", kPhaseNames[static_cast<int>(phase)], collision.collider->Object().Name()));
      if (phase == ContactPhase::kEnter) lastEnter = collision;
    }
    std::vector<std::string> told;
    Collision lastEnter;
  };
  const Ref<Heard> heard = ball->Object().AddComponent<Heard>();
  Advance(1);
  board->SetEnabled(false);  // the shelf's contact ends, and its room serves the ground's
  Advance(1.5);
  EXPECT_EQ(heard->told, (std::vector<std::string>{"Enter Shelf", "Exit Shelf", "Enter Ground"}));
  ASSERT_FALSE(heard->lastEnter.contacts.empty());
  // A point left from the shelf's contact would lie near y = 3.
  EXPECT_NEAR(heard->lastEnter.contacts[0].point.y, 0, 0.05f) << "where the ball meets the ground, not the shelf";
}

TEST_F(ContactsTest, AScriptReadsTheCollisionRecord) {
  Ground();
  const Ref<PhysicsBody> ball = Ball({0, 2, 0});
  // The table has no handler for the stays, so Forward drops them. The result goes into the global
  // heard, where Eval can read it after the steps.
  ball->Object().AddComponent<Forwarder>([&](Forwarder& forwarder) {
    forwarder.handlers = Lua().Run(R"(return { OnCollisionEnter = function(self, collision)
        local contact = collision.contacts[1]
        heard = string.format("%s %d %.1f %.1f %s", collision.sceneObject.name, #collision.contacts,
                              contact.normal.y, collision.relativeVelocity.y, tostring(collision.body))
      end })")[0];
  });
  Advance(1);
  // The speed at impact is about 5.4, and the body is nil because the ground is a collider without
  // one.
  EXPECT_THAT(Eval("return heard"), testing::MatchesRegex("Ground [1-4] 1.0 [4-5].[0-9] nil"));
}

TEST_F(ContactsTest, ABodyMayBeDestroyedInsideItsOwnContact) {
  const Ref<BoxCollider> ground = Ground();
  Listen(ground->Object());
  const Ref<PhysicsBody> ball = Ball({0, 1, 0});
  ball->Object().AddComponent<Wrecker>();
  // Above the same ground and dropped from the same height, so it would come to rest at 0.5 if the
  // ground remained.
  const Ref<PhysicsBody> other = Ball({5, 1, 0}, "Other");
  Advance(1);
  EXPECT_FALSE(ball);
  EXPECT_FALSE(ground);
  // The log lives in the Lua state, not in the ground, and can still be read after the ground is
  // destroyed.
  EXPECT_THAT(Log("Ground"), testing::Not(testing::HasSubstr("Exit"))) << "nobody hears an exit of what is destroyed";
  Advance(1);
  EXPECT_LT(other->GetTransform().Position().y, 0) << "the world goes on without the ground";

  const Ref<SceneObject> ground2D = Place("Ground2D", {0, -0.5f, 0});
  ground2D->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  const Ref<SceneObject> box = Place("Box", {0, 1, 0});
  box->AddComponent<BoxCollider2D>();
  box->AddComponent<PhysicsBody2D>();
  // The same component serves again, this time through its 2D overload.
  box->AddComponent<Wrecker>();
  const Ref<SceneObject> other2D = Place("Other2D", {5, 1, 0});
  other2D->AddComponent<CircleCollider2D>();
  other2D->AddComponent<PhysicsBody2D>();
  Advance(1);
  EXPECT_FALSE(box);
  EXPECT_FALSE(ground2D);
  EXPECT_LT(other2D->GetTransform().Position().y, 0);
}

TEST_F(ContactsTest, AnIgnoredPairPassesThroughUnreported) {
  const Ref<BoxCollider> ground = Ground();
  Listen(ground->Object());
  const Ref<PhysicsBody> ball = Ball({0, 0.6f, 0});
  Advance(0.5);
  EXPECT_EQ(Log("Ground"), "CollisionEnter Ball, CollisionStay Ball");
  // Told to the ball's collider and asked of the ground's below: the pair counts from either side.
  // The two are touching at this moment, so the contact ends with an exit.
  ball->Object().GetComponent<SphereCollider>()->IgnoreCollision(*ground);
  EXPECT_TRUE(ground->Ignores(*ball->Object().GetComponent<SphereCollider>()));
  Advance(1);
  EXPECT_EQ(Log("Ground"), "CollisionExit Ball");
  EXPECT_LT(ball->GetTransform().Position().y, -1);
}

TEST_F(ContactsTest, TwoDimensionalContactsToo) {
  const Ref<SceneObject> ground = Place("Ground", {0, -0.5f, 0});
  ground->AddComponent<BoxCollider2D>([](BoxCollider2D& box) { box.SetSize({20, 1}); });
  Listen(*ground);
  const Ref<SceneObject> zone = Place("Zone", {0, 2, 0});
  zone->AddComponent<CircleCollider2D>([](CircleCollider2D& circle) { circle.isTrigger = true; });
  Listen(*zone);
  const Ref<SceneObject> box = Place("Box", {0, 4, 0});
  box->AddComponent<BoxCollider2D>();
  box->AddComponent<PhysicsBody2D>();
  Listen(*box);

  Advance(2);
  EXPECT_EQ(Log("Box"),
            "TriggerEnter2D Zone, TriggerStay2D Zone, TriggerExit2D Zone, CollisionEnter2D Ground, "
            "CollisionStay2D Ground");
  EXPECT_EQ(Log("Zone"), "TriggerEnter2D Box, TriggerStay2D Box, TriggerExit2D Box");
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);
  // The ground's log has not been read so far, so it still holds the enter and the stay, and an
  // exit would show up behind them.
  box->DestroyNow();
  FixedSteps(2);
  EXPECT_EQ(Log("Ground"), "CollisionEnter2D Box, CollisionStay2D Box")
      << "destroying one ends the contact without a word";
}

}  // namespace
