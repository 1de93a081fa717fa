/*
 * Checks how physics contacts travel from the engine to Lua handlers. When a scripted component's
 * class defines contact handlers, matching forwarder components appear on its object and pass each
 * contact on to the script. The tests build small scenes of falling bodies, advance time, and
 * compare the printed "<object> <handler> <other>" lines in order. SetUp has to bring up the
 * castle game first, since these components run in the game's Lua environment.
 */
#include <fmt/ranges.h>

#include "host/lua/lua_manager.h"
#include "host/scripted/lua_behaviour_base.h"
#include "host/scripted/lua_contact_behaviours.h"
#include "host_fixture.h"
#include "kiln/physics/2d/physics_body_2d.h"
#include "kiln/physics/3d/physics_body.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

/// Scripted components on objects that touch, in a game that has started.
class ScriptedContacts : public test::HostTest {
 protected:
  // The order matters: the folder name and the ready pack come before the first use of LuaManager,
  // which loads the game's scripts. The closing Heard() swallows what they print, so each test
  // begins with nothing unread.
  void SetUp() override {
    ShipAndStart();
    ResourcesManager::SetGameFolderName("castle");
    AssetBundleSubGameManager::Instance()->Launch("castle");
    ASSERT_TRUE(StepUntil([] { return AssetBundleSubGameManager::Instance()->IsReady; }));
    LuaManager::Instance();
    Heard();
  }

  /// A scripted component whose class prints each contact that it handles as "<object> <handler> <other>", and
  /// then runs `then`.
  Ref<LuaBehaviour> Script(SceneObject& object, const std::vector<std::string>& handlers, std::string_view then = "") {
    // Only the listed handlers are written into the class, because the choice of forwarders
    // depends on which functions exist. The print comes before `then`, so a contact is still
    // reported when `then` destroys the object.
    std::string functions;
    for (const std::string& handler : handlers) {
      functions += fmt::format(R"(
function Class:{0}(contact)
  print(this.sceneObject.name .. " {0} " .. contact.sceneObject.name)
  {1}
end)",
                               handler, then);
    }
    // The script is set while the component is being added, so it is already there when the
    // component starts up. Naming it after the object makes errors traceable.
    return object.AddComponent<LuaBehaviour>([&](LuaBehaviour& behaviour) {
      behaviour.luaScript = std::make_shared<TextAsset>(::test::ScriptedClass(functions));
      behaviour.luaScript->name = object.Name() + ".lua";
    });
  }

  Ref<SceneObject> Place(const std::string& name, const Vector3& position) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    object->GetTransform().SetPosition(position);
    return object;
  }

  /// What scripts printed since last asked, with each run of one line said once, as stays come every step.
  std::vector<std::string> Heard() {
    // Printed() gives the whole log each time, so the runs are folded from the beginning and the
    // lines already returned are skipped. With A A B logged, the first call returns A, B and seen_
    // becomes 2; once the log is A A B B C, the next call returns only C.
    std::vector<std::string> lines;
    for (std::string& line : Printed()) {
      if (lines.empty() || lines.back() != line) lines.push_back(std::move(line));
    }
    std::vector<std::string> fresh(lines.begin() + std::min(seen_, lines.size()), lines.end());
    seen_ = lines.size();
    return fresh;
  }

 private:
  // Counts folded lines, not printed ones, so it must be compared with the folded list.
  size_t seen_ = 0;
};

TEST_F(ScriptedContacts, AForwarderIsAddedForEachGroupOfHandlersThatTheClassDefines) {
  struct Case {
    std::vector<std::string> handlers;
    std::vector<std::string> forwarders;
  };
  // Entering and leaving share one forwarder per kind and dimension. Staying in a collision has a
  // forwarder of its own, while staying in a trigger belongs to the common one. A class without
  // handlers gets none.
  const Case cases[] = {
      {{}, {}},
      {{"OnTriggerEnter2D"}, {"LuaTriggerBehaviour2D"}},
      {{"OnTriggerExit", "OnCollisionExit2D"}, {"LuaTriggerBehaviour", "LuaCollisionBehaviour2D"}},
      {{"OnCollisionEnter", "OnCollisionStay"}, {"LuaCollisionBehaviour", "LuaCollisionStayBehaviour"}},
      {{"OnCollisionStay2D", "OnTriggerStay2D"}, {"LuaCollisionStayBehaviour2D", "LuaTriggerBehaviour2D"}},
  };
  for (const Case& c : cases) {
    const Ref<SceneObject> object = SceneObject::Create("Scripted");
    const Ref<LuaBehaviour> behaviour = Script(*object, c.handlers);
    std::vector<std::string> added;
    for (const Ref<LuaBehaviourMessageBase>& forwarder : object->GetComponents<LuaBehaviourMessageBase>()) {
      added.push_back(forwarder->GetClass().name);
      // A forwarder must point to the very behaviour that caused it, or contacts would reach the
      // wrong script.
      EXPECT_EQ(forwarder->mLuaBehaviour, behaviour);
    }
    EXPECT_THAT(added, UnorderedElementsAreArray(c.forwarders)) << fmt::format("{}", fmt::join(c.handlers, ", "));
    object->DestroyNow();
  }

  // A copy takes over its original's forwarders rather than gain a second set.
  const Ref<SceneObject> original = SceneObject::Create("Original");
  Script(*original, {"OnTriggerEnter"});
  const Ref<SceneObject> copy = Instantiate(*original);
  const auto forwarders = copy->GetComponents<LuaTriggerBehaviour>();
  ASSERT_EQ(forwarders.size(), 1u);
  // The copied forwarder has to refer to the copy's behaviour; if it still held the original's,
  // the copy's contacts would be heard there.
  EXPECT_EQ(forwarders[0]->mLuaBehaviour, copy->GetComponent<LuaBehaviour>());
}

TEST_F(ScriptedContacts, AScriptHearsItsContactsInTheOrderTheyHappen) {
  const Ref<SceneObject> ground = Place("Ground", {0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  Script(*ground, {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"});
  // The zone is a trigger hanging between the ball and the ground, so the ball passes through it
  // and reports enter, stay and exit before it lands.
  const Ref<SceneObject> zone = Place("Zone", {0, 2, 0});
  zone->AddComponent<BoxCollider>([](BoxCollider& box) {
    box.isTrigger = true;
    box.SetSize({4, 0.5f, 4});
  });
  const Ref<SceneObject> ball = Place("Ball", {0, 4, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<PhysicsBody>();
  // The ball has no OnCollisionStay, so while it rests only the ground reports, and its repeated
  // lines fold into one.
  Script(*ball, {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit", "OnCollisionEnter", "OnCollisionExit"});

  Advance(2);
  EXPECT_THAT(Heard(), ElementsAre("Ball OnTriggerEnter Zone", "Ball OnTriggerStay Zone", "Ball OnTriggerExit Zone",
                                   "Ball OnCollisionEnter Ground", "Ground OnCollisionEnter Ball",
                                   "Ground OnCollisionStay Ball"));
  // Switching the collider off ends the contact without anything moving, and both sides still hear
  // the exit.
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Advance(0.1);
  EXPECT_THAT(Heard(), ElementsAre("Ball OnCollisionExit Ground", "Ground OnCollisionExit Ball"));
}

TEST_F(ScriptedContacts, TwoDimensionalContactsReachTheirOwnHandlers) {
  const Ref<SceneObject> ground = Place("Ground", {0, -0.5f, 0});
  ground->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  const Ref<SceneObject> zone = Place("Zone", {0, 2, 0});
  zone->AddComponent<CircleCollider2D>()->isTrigger = true;
  Script(*zone, {"OnTriggerEnter2D"});
  const Ref<SceneObject> box = Place("Box", {0, 4, 0});
  box->AddComponent<BoxCollider2D>();
  box->AddComponent<PhysicsBody2D>();
  // OnTriggerEnter is the three-dimensional handler. It stays silent although the box does enter a
  // trigger, which shows that the two kinds are kept apart.
  Script(*box, {"OnTriggerExit2D", "OnCollisionEnter2D", "OnCollisionStay2D", "OnTriggerEnter"});

  Advance(2);
  EXPECT_THAT(Heard(), ElementsAre("Zone OnTriggerEnter2D Box", "Box OnTriggerExit2D Zone",
                                   "Box OnCollisionEnter2D Ground", "Box OnCollisionStay2D Ground"));
}

TEST_F(ScriptedContacts, AScriptMayDestroyItsObjectInsideItsContact) {
  const Ref<SceneObject> ground = Place("Ground", {0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  Script(*ground, {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"});
  const Ref<SceneObject> ball = Place("Ball", {0, 1, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<PhysicsBody>();
  // The ball destroys itself at once in its first contact, while the physics step is still handing
  // that contact out. Neither its own stay nor any of the ground's handlers may run after that.
  Script(*ball, {"OnCollisionEnter", "OnCollisionStay"}, "self.this.sceneObject:DestroyNow()");

  Advance(1);
  // A Ref tests false once its object is destroyed, even though the variable itself was never
  // reset.
  EXPECT_FALSE(ball);
  EXPECT_THAT(Heard(), ElementsAre("Ball OnCollisionEnter Ground")) << "the ground hears nothing of what is gone";
}

}  // namespace
}  // namespace plumwick
