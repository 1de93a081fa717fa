/*
 * Checks how queued, immediate and delayed actions are spread over frames, from C++ and from
 * scripts. The tests hand actions to a CoroutineRunner or start its helper routines on a scene
 * object, then step the engine, since queued work waits for a frame. Actions leave their name in a
 * list, often with the frame number, so that both order and timing can be compared.
 */
#include "core/routines/coroutine_manager.h"
#include "kiln/assets/scenes.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
using kiln::Action;
using kiln::Ref;

class RoutinesTest : public test::EngineTest {
 protected:
  // The frame number is taken when the action runs, not when it is made. The action keeps a
  // pointer to the fixture, so it must not run after the test has ended.
  Action Note(std::string word) {
    return [this, word] { seen.push_back(fmt::format("{}@{}", word, Time::FrameCount())); };
  }

  std::vector<std::string> seen;
};

TEST_F(RoutinesTest, EachQueueAdvancesByOneActionAFrameAfterTheImmediateOnesHaveAllRun) {
  const Ref<CoroutineRunner> runner = SceneObject::Create()->AddComponent<CoroutineRunner>();
  // Nothing queued runs before the next Step, so the first pass falls in the frame after this one.
  const int frame = Time::FrameCount() + 1;
  for (const char* word : {"a1", "a2", "a3"}) runner->AddActionToQueue("a", Note(word));
  runner->AddActionToQueue("b", Note("b1"));
  runner->AddActionToQueue("b", nullptr);
  // The immediate action adds another while the pass is under way. Since i2 is seen before a1, the
  // pass also takes in what is added to it.
  runner->AddActionToImmediate([&] {
    seen.push_back("i1");
    runner->AddActionToImmediate([&] { seen.push_back("i2"); });
  });
  // Clearing a name that has no queue must leave the others alone; a and b still run in full
  // below.
  for (const char* empty : {"", "unknown"}) runner->ClearQueue(empty);
  Step(4);
  EXPECT_THAT(seen, ElementsAre("i1", "i2", fmt::format("a1@{}", frame), fmt::format("b1@{}", frame),
                                fmt::format("a2@{}", frame + 1), fmt::format("a3@{}", frame + 2)));

  // A cleared queue keeps its place; more than the first capacity all run.
  seen.clear();
  runner->ClearQueue("a");
  // One action a frame makes 200 steps necessary for b, and the one in a brings the total to 201.
  // Queue a came first at the start of the test and still runs before b.
  for (int i = 0; i < 200; ++i) runner->AddActionToQueue("b", Note("b"));
  runner->AddActionToQueue("a", Note("a"));
  Step(200);
  EXPECT_THAT(seen, SizeIs(201));
  EXPECT_THAT(seen[0], StartsWith("a@"));
}

TEST_F(RoutinesTest, AFailingActionEndsThatFramesPass) {
  const Ref<CoroutineRunner> runner = SceneObject::Create()->AddComponent<CoroutineRunner>();
  runner->AddActionToQueue("a", [] { throw Error("broken"); });
  runner->AddActionToQueue("b", Note("b"));
  Step();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("broken")));
  EXPECT_THAT(seen, IsEmpty());
  // The failed action is not tried again: if it were, it would stop this pass too and b would
  // never run.
  Step();
  EXPECT_THAT(seen, SizeIs(1));
}

TEST_F(RoutinesTest, HelpersWaitAsTheyShould) {
  const Ref<SceneObject> host = SceneObject::Create();
  auto actions = std::make_shared<std::vector<Action>>();
  // The action adds to the list it is stored in. It holds a plain pointer, because a shared one
  // would make the list keep itself alive.
  actions->push_back([&, list = actions.get()] { list->push_back(Note("added")); });
  host->GetTransform().StartRoutine(CoroutineRunner::ActionOneByOne(actions));
  // A null list gives a routine that is finished as soon as it starts.
  EXPECT_TRUE(host->GetTransform().StartRoutine(CoroutineRunner::ActionOneByOne({}))->IsDone());
  int asked = 0;
  // The function's answer decides about another round: the first call gives 1 < 2, true, and a
  // second call follows half a second later.
  host->GetTransform().StartRoutine(CoroutineRunner::InfiniteDoOneAction([&] { return ++asked < 2; }, 0.5f));
  host->GetTransform().StartRoutine(CoroutineRunner::DelayBetweenActions(Note("first"), 0.1f, Note("second")));
  host->GetTransform().StartRoutine(
      CoroutineRunner::ActionAfterDelay<std::string>([&](std::string word) { seen.push_back(word); }, 0.2f, "late"));
  // No frame has passed since the routines were started, so this is also the frame in which their
  // first actions ran.
  const int start = Time::FrameCount();
  Advance(0.25);
  EXPECT_EQ(asked, 0) << "the interval comes first";
  Advance(1);
  EXPECT_EQ(asked, 2);
  EXPECT_THAT(seen, ElementsAre(fmt::format("first@{}", start), fmt::format("added@{}", start + 1),
                                fmt::format("second@{}", start + 6), "late"));
}

TEST_F(RoutinesTest, TheLoaderHandsOverAFinishedRequestEvenAFailedOne) {
  const Path file = folder.Write("words.txt", "hello");
  std::vector<std::string> texts;
  const Ref<SceneObject> host = SceneObject::Create();
  for (const std::string& path : {file.string(), "file://" + file.string(), (folder / "missing").string()}) {
    // The callback is also called for the missing file, so it has to ask Succeeded before it uses
    // the text.
    host->GetTransform().StartRoutine(CoroutineRunner::WWWLoader(path, [&](std::shared_ptr<WebRequest> request) {
      texts.push_back(request->Succeeded() ? request->Text() : "failed");
    }));
  }
  ASSERT_TRUE(StepUntil([&] { return texts.size() == 3; }));
  EXPECT_THAT(texts, ElementsAre("hello", "hello", "failed"));
}

TEST_F(RoutinesTest, ScriptsGetARunnerOfTheirOwnThatOutlivesScenes) {
  Eval(R"(
    seen = {}
    manager = CoroutineManager()
    manager:QueueAction("q", function() table.insert(seen, "q1") end)
    manager:QueueAction("q", function() table.insert(seen, "q2") end)
    manager:ImmediateAction(function() table.insert(seen, "now") end)
    manager:DoAction({function() table.insert(seen, "one") end, function() table.insert(seen, "two") end})
    manager:DoAction(function() coroutine.yield() table.insert(seen, "routine") end)
    manager:DoActionWithDelay({function() table.insert(seen, "delayed") end}, 0.1)
    manager:ClearQueue(nil)
    count = CoroutineManager.MaxRunningCoroutinesCount)");
  // The scene changes before any frame has run, so the work still waiting must survive the change.
  Scenes::LoadNow("Empty");
  Step(3);
  // The first entry of each action list runs during the call itself, even with a delay of 0.1, so
  // one and delayed come ahead of now. The next frame starts with the immediate action and q1, and
  // q2 needs a frame more. Clearing nil has removed nothing.
  EXPECT_EQ(Eval("return table.concat(seen, ' ')"), "one delayed now q1 two routine q2");
  EXPECT_EQ(Eval("return count"), "5");
  EXPECT_TRUE(SceneObject::Find("CoroutineRunner"));
  Eval("manager:Dispose()");
  Step();
  EXPECT_THAT(ErrorOf("manager:QueueAction('q', function() end)"), Not(IsEmpty()));
  EXPECT_EQ(Eval("return CoroutineManager.Instance == CoroutineManager.Instance"), "true");
}

}  // namespace
}  // namespace plumwick
