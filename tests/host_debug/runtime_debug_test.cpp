#include "host/debug/runtime_debug.h"
#include "host_debug/tapping.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"

namespace plumwick {
namespace {

using namespace kiln;
using Region = RuntimeDebug::CommandPosEnum;

class TapSwitchTest : public test::TappingTest {
 protected:
  /// A switch whose changes are written down in `states`.
  void Register(const std::string& name, std::vector<Region> positions) {
    RuntimeDebug::CreateRuntimeCommand(name, std::move(positions),
                                       [this, name](bool state) { states.push_back(name + (state ? "+" : "-")); });
    Step();  // its first frame
  }

  std::vector<std::string> states;
};

TEST_F(TapSwitchTest, ATapCountsUpToATenthOfTheWidthAway) {
  Screen::SetSize(1280, 720);
  Register("Switch", {Region::kLeftBottom});
  Tap({129, 0});
  Step();
  EXPECT_THAT(states, testing::IsEmpty());
  Tap({128, 0});
  Step();
  EXPECT_THAT(states, testing::ElementsAre("Switch+"));

  Screen::SetSize(1080, 1920);
  const Ref<SceneObject> object = SceneObject::Create("Other");
  const Ref<RuntimeDebug> other = object->AddComponent<RuntimeDebug>();
  Step();
  EXPECT_EQ(other->areaInPixel, 108);
}

TEST_F(TapSwitchTest, OnlyTheWholeSequenceInOrderFlipsTheSwitch) {
  struct Case {
    const char* what;
    std::vector<Region> taps;
    std::vector<std::string> states;
  };
  const std::vector<Region> sequence = {Region::kLeftTop, Region::kRightTop, Region::kBottom};
  const Case cases[] = {
      {"in order", {Region::kLeftTop, Region::kRightTop, Region::kBottom}, {"Switch+"}},
      {"twice",
       {Region::kLeftTop, Region::kRightTop, Region::kBottom, Region::kLeftTop, Region::kRightTop, Region::kBottom},
       {"Switch+", "Switch-"}},
      {"broken, then again",
       {Region::kLeftTop, Region::kLeft, Region::kLeftTop, Region::kRightTop, Region::kBottom},
       {"Switch+"}},
      {"broken by the first region",
       {Region::kLeftTop, Region::kRightTop, Region::kLeftTop, Region::kRightTop, Region::kBottom},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    states.clear();
    Register("Switch", sequence);
    for (const Region tap : c.taps) Tap(tap);
    Step();
    EXPECT_EQ(states, c.states);
  }
}

TEST_F(TapSwitchTest, SwitchesWatchEveryTapAndTellTheLog) {
  Register("A", {Region::kLeft, Region::kRight});
  Register("B", {Region::kRight, Region::kLeft});
  for (const Region tap : {Region::kLeft, Region::kRight, Region::kLeft}) Tap(tap);
  Step();
  EXPECT_THAT(states, testing::ElementsAre("A+", "B+"));
  EXPECT_THAT(Logged(), testing::IsSupersetOf({"Passed: A0", "Passed: A1", "Passed: B0", "Succeed: Aenabled True"}));
}

TEST_F(TapSwitchTest, ScriptsRegisterSwitchesWithListsOfRegions) {
  Eval(R"(
    flips = {}
    RuntimeDebug.CreateRuntimeCommand("FromLua", {RuntimeDebug.CommandPosEnum.Top, RuntimeDebug.CommandPosEnum.Bottom},
                                      function(on) flips[#flips + 1] = tostring(on) end))");
  Step();
  Tap(Region::kTop);
  Tap(Region::kBottom);
  Step();
  EXPECT_EQ(Eval("return table.concat(flips, ',')"), "true");
  EXPECT_EQ(SceneObject::Find("FromLua")->GetComponent<RuntimeDebug>()->IsSomethingEnabled, true);
}

}  // namespace
}  // namespace plumwick
