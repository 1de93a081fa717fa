/*
 * Runs scene objects and components through whole frames of a test engine and compares what they
 * did with an expected trace. Probe writes a word for each life cycle call into the shared Trace
 * service, and TakeTrace reads and empties it, so an expectation covers only what happened since
 * the last take. Step moves the frames on, and TakeErrors yields the errors logged meanwhile.
 * Templates and scenes are written into the test's folder as JSON and loaded from there, which
 * also exercises references, copying and error messages.
 */
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/system/application.h"
#include "kiln/system/text.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::HasSubstr;

struct Trace {
  std::vector<std::string> steps;
};

// The exchange leaves an empty list behind, so a call made only to discard the steps so far is
// useful too.
std::string TakeTrace() { return Join(std::exchange(Service<Trace>().steps, {}), " "); }

// A plain described type, not a component, held by Probe through shared_ptr; it shows that
// references nested inside a list of such objects are also redirected when a component is copied.
struct Note {
  static void Describe(Class<Note>& c) { c.Field("about", &Note::about, kSaved); }

  Ref<SceneObject> about;
};

class Probe : public Component {
 public:
  static void Describe(Class<Probe>& c) {
    c.Field("count", &Probe::count, kSaved)
        .Field("other", &Probe::other, kSaved)
        .Field("notes", &Probe::notes, kSaved)
        .Field("any", &Probe::any, kSaved)
        .Field("text", &Probe::text, kSaved)
        .Field("scratch", &Probe::scratch)
        .Method(
            "Add", [](Probe& self, int amount) { self.count += amount; }, kMessage)
        .Method(
            "Ping", [](Probe& self) { self.Record("ping"); }, kMessage);
  }

  int count = 0;
  // Described without kSaved, so a template that sets it is refused and a copy does not take over
  // its value.
  int scratch = 0;
  Ref<Probe> other;
  std::vector<std::shared_ptr<Note>> notes;
  Value any;
  std::shared_ptr<TextAsset> text;
  // Called within each step after the step is recorded; tests use it to destroy objects or throw
  // at a chosen moment.
  std::function<void(const std::string&)> onStep;

 private:
  // The step is stored before the hook runs, so it stays in the trace even if the hook throws. In
  // that case the increment below is skipped.
  void Record(const std::string& step) {
    Service<Trace>().steps.push_back(step);
    if (onStep) onStep(step);
    ++scratch;  // touches its own memory after whatever the step did
  }

  void OnCreate() override { Record("create"); }
  void OnEnable() override { Record("enable"); }
  void OnFirstFrame() override { Record("first"); }
  void OnUpdate() override { Record("update"); }
  void OnLateUpdate() override { Record("late"); }
  void OnDisable() override { Record("disable"); }
  void OnTeardown() override { Record("teardown"); }
  void OnPause(bool) override { Record("pause"); }
};

KILN_CLASS(Note);
KILN_CLASS(Probe);

using Objects = test::EngineTest;

TEST_F(Objects, RunTheirLifeCycleInOrder) {
  const auto object = SceneObject::Create();
  // Adding the component to an inactive object holds back even its create step, which comes only
  // with the first activation.
  object->SetActive(false);
  const auto probe = object->AddComponent<Probe>();
  EXPECT_EQ(TakeTrace(), "");
  object->SetActive(true);
  EXPECT_EQ(TakeTrace(), "create enable");
  Step(2);
  EXPECT_EQ(TakeTrace(), "first update late update late");

  // Disabling is recorded at once, and the frame that follows adds nothing. Enabling again does
  // not repeat "first".
  probe->SetEnabled(false);
  Step();
  Application::SetPaused(true);
  probe->SetEnabled(true);
  // Destroy waits for the end of the frame: the handle still holds here, and the probe gets one
  // more update and late before disable and teardown.
  object->Destroy();
  EXPECT_TRUE(probe);
  Step();
  EXPECT_EQ(TakeTrace(), "disable pause enable update late disable teardown");
  EXPECT_FALSE(probe);
}

TEST_F(Objects, MayDestroyThemselvesAndTheirParentInAnyStep) {
  for (const std::string fatal : {"create", "enable", "first", "update", "late", "disable", "teardown"}) {
    const auto parent = SceneObject::Create();
    const auto child = SceneObject::Create("Child", parent->GetTransform());
    // The callback sets onStep before the component's first step; otherwise the "create" round
    // would have no hook to run.
    child->AddComponent<Probe>([&](Probe& probe) {
      probe.onStep = [&, self = &probe](const std::string& step) {
        if (step != fatal) return;
        self->Object().DestroyNow();
        // Destroying the child may already have led back into this hook, so the parent is
        // destroyed only while its handle is alive.
        if (parent) parent->DestroyNow();
      };
    });
    Step();
    // In the "disable" and "teardown" rounds nothing has been fatal yet, and this call brings
    // those steps about. In the other rounds the child is already gone.
    if (child) child->DestroyNow();
    const std::vector<std::string> steps = Split(TakeTrace(), " ");
    EXPECT_FALSE(parent) << fatal;
    EXPECT_EQ(std::ranges::count(steps, "teardown"), 1) << fatal;
    // A probe destroyed in "create" was never enabled, so both counts are 0; one destroyed later
    // must get exactly as many disables as enables.
    EXPECT_EQ(std::ranges::count(steps, "enable"), std::ranges::count(steps, "disable")) << fatal;
    EXPECT_EQ(steps.back(), "teardown") << fatal;
  }
}

TEST_F(Objects, StaleHandlesNeverNameANewcomer) {
  const auto old = SceneObject::Create();
  old->DestroyNow();
  Step();
  // If a new object took over the identity of the destroyed one, the old handle would equal it and
  // seem alive again.
  for (int i = 0; i < 4; ++i) EXPECT_NE(SceneObject::Create(), old);
  EXPECT_FALSE(old);
  EXPECT_THROW(old->Name(), Error);
}

TEST_F(Objects, AreCountedAliveUntilTheyAreDestroyed) {
  // Counts are compared with this starting value, because the engine may have entities of its own.
  const size_t before = Entity::CountAlive();
  const auto parent = SceneObject::Create();
  SceneObject::Create("Child", &parent->GetTransform());
  const size_t withBoth = Entity::CountAlive();
  EXPECT_GT(withBoth, before + 1) << "each object and each of its components counts";
  parent->Destroy();
  EXPECT_EQ(Entity::CountAlive(), withBoth) << "until the frame ends";
  Step();
  EXPECT_EQ(Entity::CountAlive(), before) << "the child goes with its parent";
}

TEST_F(Objects, AFailingStepIsLoggedAndTheFrameGoesOn) {
  const auto failing = SceneObject::Create()->AddComponent<Probe>();
  SceneObject::Create()->AddComponent<Probe>();
  // Gets the create, enable and first steps out of the way, so that the trace below holds one
  // frame only.
  Step();
  TakeTrace();
  failing->onStep = [](const std::string& step) {
    if (step == "update") throw Error("broken");
  };
  Step();
  // The failing probe's "update" is there because it is recorded before the throw. Its "late"
  // shows that one failed step does not shut the component out of the rest of the frame.
  EXPECT_EQ(TakeTrace(), "update update late late");
  EXPECT_THAT(TakeErrors(), ElementsAre("broken"));
}

TEST_F(Objects, KeepTheirWorldPlaceWhenReparented) {
  const auto parent = Spawn(R"({"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]})");
  Transform& child = SceneObject::Create()->GetTransform();
  child.SetPosition({5, 2, 3});
  child.SetParent(parent->GetTransform());
  // The child lies (4, 0, 0) from the parent in the world. Undoing the turn of 90 degrees about y
  // and the scale of 2 gives (0, 0, 2).
  EXPECT_TRUE(IsNear(child.LocalPosition(), {0, 0, 2}));
  EXPECT_TRUE(IsNear(child.WorldScale(), {1, 1, 1}));
  parent->GetTransform().SetEulerAngles({0, 0, 0});
  // With the parent's turn gone, the local (0, 0, 2) is only scaled to (0, 0, 4) and added to (1,
  // 2, 3).
  EXPECT_TRUE(IsNear(child.Position(), {1, 2, 7}));
  EXPECT_LT(glm::distance(ToEuler(FromEuler({20, 200, 310})), {20, 200, 310}), 0.01f);
  // Putting the parent under its own child would close a loop in the hierarchy.
  EXPECT_THROW(parent->GetTransform().SetParent(child), Error);
  EXPECT_THROW(child.SetPosition(Vector3(NAN)), Error);
}

TEST_F(Objects, AreFoundByNameAndPathOnlyWhileActive) {
  Spawn(R"({"name": "A", "children": [{"name": "B", "children": [{"name": "C"}, {"name": "D", "active": false}]}]})");
  // A bare name or a partial path may match at any depth, while a leading slash ties the path to a
  // root object.
  for (const char* path : {"C", "B/C", "/A/B/C"}) EXPECT_TRUE(SceneObject::Find(path)) << path;
  // D is inactive, B is not a root, "A/C" skips a level, and an empty path names nothing.
  for (const char* path : {"D", "/B", "A/C", ""}) EXPECT_FALSE(SceneObject::Find(path)) << path;
  // Searching from a transform, unlike the search of the whole scene, does reach the inactive D.
  EXPECT_TRUE(SceneObject::Find("A")->GetTransform().Find("B/D"));
}

TEST_F(Objects, ReceiveMessagesAndDelayedCallsByName) {
  const auto object =
      Spawn(R"({"components": [{"type": "Probe"}], "children": [{"components": [{"type": "Probe"}]}]})");
  const auto probe = object->GetComponent<Probe>();
  // Add takes an int; the double 2.0 is accepted because it is a whole number.
  object->BroadcastMessage("Add", 2.0);
  for (const auto& each : object->GetComponentsInChildren<Probe>()) EXPECT_EQ(each->count, 2);
  // The last argument waives the need for a receiver: the call returns false, and no error shows
  // up in the TakeErrors below.
  EXPECT_FALSE(object->SendMessage("Nothing", {}, false));
  object->SendMessage("Add", "two");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Probe.Add")));

  object->SetActive(false);
  TakeTrace();
  // The delay runs on although the object is inactive: 0.1 seconds are not over after five frames
  // but are over by the seventh.
  probe->CallLater("Ping", 0.1f);
  Step(5);
  EXPECT_EQ(TakeTrace(), "");
  Step(2);
  EXPECT_EQ(TakeTrace(), "ping");
}

TEST_F(Objects, CopiesPointInsideThemselvesAndShareAssets) {
  folder.Write("resources/hello.txt", "hi");
  const auto outsider = SceneObject::Create()->AddComponent<Probe>();
  // Object references in a template are paths from its root: "Child" is the child, and the empty
  // path is the root itself.
  const auto original = Spawn(R"({
    "components": [{"type": "Probe", "count": 3, "other": {"object": "Child"}, "any": {"object": "Child"},
                    "notes": [{"about": {"object": ""}}], "text": {"asset": "Assets/Resources/hello.txt"}}],
    "children": [{"name": "Child", "components": [{"type": "Probe"}]}]})")
                            ->GetComponent<Probe>();
  // Gives the child's probe a link that leads out of the copied tree, which the copy must keep as
  // it is.
  original->other->other = outsider;
  original->scratch = 100;

  const Ref<Probe> copy = Instantiate(*original);
  SceneObject& child = copy->GetTransform().Child(0).Object();
  EXPECT_EQ(copy->count, 3);
  // The copy's scratch is not 0, since its own life cycle steps have already raised it; it only
  // must not start from the original's 100.
  EXPECT_LT(copy->scratch, 100);
  EXPECT_EQ(copy->other, child.GetComponent<Probe>());
  EXPECT_EQ(copy->any.As<Ref<SceneObject>>(), &child);
  EXPECT_EQ(copy->other->other, outsider);
  EXPECT_EQ(copy->notes.at(0)->about, &copy->Object());
  EXPECT_EQ(original->notes.at(0)->about, &original->Object());
  // The copy holds the same asset object that Load returns, and the name is found despite the
  // capital H.
  EXPECT_EQ(copy->text, Resources::Load<TextAsset>("Hello"));
}

TEST_F(Objects, ABadTemplateIsRefusedByFileAndField) {
  // Each template is paired with a part of the message it must cause. One of them refers to the
  // very prefab it is written to, which must end in an error and not in endless loading.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"components": [{"type": "Nonesuch"}]})", "Nonesuch"},
      {R"({"components": [{"type": "Transform"}]})", "Transform"},
      {R"({"components": [{"type": "Probe", "count": "3"}]})", "Probe.count: expected integer"},
      {R"({"components": [{"type": "Probe", "scratch": 1}]})", "no field \"scratch\""},
      {R"({"components": [{"type": "Probe", "other": {"object": "Gone"}}]})", "no object \"Gone\""},
      {R"({"components": [{"type": "Probe", "text": {"asset": "gone.txt"}}]})", "no asset gone.txt"},
      {R"({"components": [{"type": "Probe", "any": {"asset": "Assets/Resources/bad.prefab"}}]})", "depends on itself"},
      {R"({"children": [{"name": "Kid", "layer": 40}]})", "Kid"},
      {R"({"children": [{"name": "Kid", "position": "here"}]})", "\"/Kid\": position: expected Vector3, not \"here\""},
      {R"({"children": 1})", "must be a list"},
      {R"({"name": )", "parse error"},
  };
  for (const auto& [json, fault] : cases) {
    folder.Write("resources/bad.prefab", json);
    EXPECT_FALSE(Resources::Load<SceneObject>("bad"));
    // One matcher in ElementsAre means one error per template, naming both the file and the fault.
    // The same path is rewritten each round, so an earlier failure must not be remembered.
    EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("bad.prefab"), HasSubstr(fault))));
  }
}

TEST_F(Objects, ASingleSceneLoadReplacesAllButWhatIsKept) {
  // The outer object of Two has nothing but children, and they become roots, found as "/Right";
  // that of Extra has a name and a component and becomes a root itself, "/Solo".
  folder.Write("resources/Scenes/Two.scene", R"({"children": [{"name": "Left"}, {"name": "Right"}]})");
  folder.Write("resources/Scenes/Extra.scene", R"({"name": "Solo", "components": [{"type": "Probe"}]})");
  const auto lost = SceneObject::Create(), kept = SceneObject::Create();
  // Keeping a child keeps the whole tree it belongs to, which is why the parent is still alive
  // after the load.
  SceneObject::Create("Child", kept->GetTransform())->KeepAcrossScenes();
  std::vector<std::string> loaded;
  Scenes::OnLoaded().Add([&](std::shared_ptr<Scene> scene, LoadSceneMode) { loaded.push_back(scene->Name()); });

  const auto load = Scenes::LoadAsync("Two");
  // Holding back this load also holds back the additive one queued after it. If Extra went first,
  // the order in loaded would be reversed and the single load would then remove Solo.
  load->allowActivation = false;
  Scenes::LoadAsync("Extra", LoadSceneMode::kAdditive);
  Step(3);
  EXPECT_TRUE(lost && !load->IsDone());
  load->allowActivation = true;
  Step(2);
  EXPECT_THAT(loaded, ElementsAre("Two", "Extra"));
  EXPECT_TRUE(!lost && kept && SceneObject::Find("/Right") && SceneObject::Find("/Solo"));

  // Unloading takes effect at once: Solo is gone without another Step.
  EXPECT_TRUE(Scenes::Unload("Extra"));
  EXPECT_FALSE(SceneObject::Find("Solo"));
  EXPECT_FALSE(Scenes::LoadAsync("Nowhere"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Nowhere")));
}

TEST_F(Objects, AnEventMayBeChangedAndDestroyedWhileItIsRaised) {
  auto event = std::make_unique<Event<int>>();
  const auto doomed = SceneObject::Create(), leaver = SceneObject::Create();
  std::string heard;
  // This handler runs first and upsets everything the raise still depends on: one owner dies, one
  // is removed, a handler is added, the event itself is deleted, and then it throws.
  event->Add([&](int) {
    doomed->DestroyNow();
    event->Remove(Owner(leaver));
    event->Add([&](int) { heard += "latecomer"; });
    event.reset();
    throw Error("first failed");
  });
  event->Add(doomed, [&](int) { heard += "doomed"; });
  event->Add(leaver, [&](int) { heard += "leaver"; });
  event->Add([&](int number) { heard += std::to_string(number); });
  event->Raise(7);
  // Only the last handler is heard: it was there when the raise began and still has its place. The
  // latecomer is left out, and the exception is logged without stopping the others.
  EXPECT_EQ(heard, "7");
  EXPECT_THAT(TakeErrors(), ElementsAre("first failed"));
}

}  // namespace
