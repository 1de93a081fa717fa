/*
 * Plays C++ coroutines on a component and checks in which frame each part of them runs. Routines
 * append notes with the frame number to one trace string, so the order and the timing are compared
 * together. Waits, nested routines, errors, stopping and the two clocks are covered.
 */
#include "kiln/system/text.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;

class Runner : public Component {};

class Routines : public test::EngineTest {
 public:
  // Lives in a routine's frame, so its destructor shows when that frame is destroyed.
  struct Held {
    ~Held() { test->Note("released"); }
    Routines* test;
  };

  void Note(std::string_view step) { trace += fmt::format("{}@{} ", step, Time::FrameCount()); }

  Routine Child() {
    co_await NextFrame();
    Note("child");
    throw Error("child failed");
  }

  Routine Sequence() {
    Note("start");
    co_await Seconds(0.1f);
    Note("waited");
    co_await Until([] { return Time::FrameCount() >= 9; });
    co_await EndOfFrame();
    Note("met");
    try {
      // Awaited directly, the child's error arrives here as an exception. The child started
      // through StartRoutine below is a routine of its own: its error is logged, and the wait for
      // it simply ends.
      co_await Child();
    } catch (const Error&) {
      Note("caught");
    }
    co_await runner->StartRoutine(Child());
    Note("joined");
  }

  Routine Hold(std::function<void()> midway) {
    const Held held{this};
    co_await NextFrame();
    midway();
    Note("midway");
    // Never gets to note "child", because each ending passed as midway stops the routine, which
    // unwinds at this wait.
    co_await Child();
  }

  Routine Pause(Wait wait, std::string note) {
    co_await wait;
    Note(note);
  }

  std::string trace;
  Ref<Runner> runner = SceneObject::Create()->AddComponent<Runner>();
};

TEST_F(Routines, PlayTheirSequenceFrameByFrame) {
  const RoutineHandle routine = runner->StartRoutine(Sequence());
  Step(12);
  EXPECT_EQ(trace, "start@0 waited@6 met@9 child@10 caught@10 child@11 joined@12 ");
  EXPECT_TRUE(routine->IsDone());
  EXPECT_THAT(TakeErrors(), ElementsAre("child failed"));
}

TEST_F(Routines, ThatEndThemselvesUnwindAtTheirNextWait) {
  const std::function<void()> endings[] = {
      [&] { runner->StopRoutines(); },
      [&] { runner->Object().SetActive(false); },
      [&] { runner->DestroyNow(); },
      [&] { runner->Object().DestroyNow(); },
  };
  for (const auto& ending : endings) {
    runner = SceneObject::Create()->AddComponent<Runner>();
    trace.clear();
    const RoutineHandle routine = runner->StartRoutine(Hold(ending));
    Step(3);
    EXPECT_EQ(trace, fmt::format("midway@{0} released@{0} ", Time::FrameCount() - 2));
    EXPECT_TRUE(routine->IsDone());
  }
}

TEST_F(Routines, ReleaseWhatTheyHoldWhenStopped) {
  runner->StartRoutine(Hold([] {}))->Stop();
  Step(2);
  EXPECT_EQ(trace, "released@0 ");
}

TEST_F(Routines, CountGameTimeOrRealTime) {
  Time::SetScale(0);
  runner->SetEnabled(false);
  runner->StartRoutine(Pause(Seconds(0.5f), "game"));
  runner->StartRoutine(Pause(RealSeconds(0.5f), "real"));
  Advance(1);
  // Half a game second at double speed takes a quarter of a real one: 15 frames after frame 60,
  // hence 75.
  Time::SetScale(2);
  Advance(1);
  EXPECT_EQ(trace, "real@30 game@75 ");
}

}  // namespace
