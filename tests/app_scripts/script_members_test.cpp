/*
 * Drives Lua-facing classes through scripts: a state machine, routine helpers, a tracker and the
 * promotion manager. Results come back from Eval as comma-joined text, or are read from the
 * requests that the calls caused. Within a test the chunks share Lua globals, so later ones build
 * on earlier ones. Time moves only when a test advances it or waits for requests, which lets
 * delays and loop passes be checked by order and count.
 */
#include "platform/tracker_fixture.h"
#include "promotion/promotion_fixture.h"
#include "support/engine_test.h"

namespace {

using namespace testing;

/// A chunk as a script writes it, and what it gives through tostring, joined by commas.
struct Chunk {
  const char* what;
  const char* source;
  const char* expected;
};

class ScriptMembers : public test::EngineTest {
 protected:
  // Runs the chunks in order in the same Lua state. A chunk that throws is recorded as a failure
  // under its label, and the rest still run.
  void RunAll(std::span<const Chunk> chunks) {
    for (const Chunk& chunk : chunks) {
      SCOPED_TRACE(chunk.what);
      try {
        EXPECT_EQ(Eval(chunk.source), chunk.expected);
      } catch (const std::exception& failed) {
        ADD_FAILURE() << failed.what();
      }
    }
  }
};

// The state machine, frame by frame as its owner steps it.
TEST_F(ScriptMembers, AStateMachineMadeInLuaStepsAsItsOwnerCallsIt) {
  // The first Update enters A and leaves its counters at 0. The second, of 0.25, raises LoopTimes
  // to 1 before the update callback hears it, and TickTime to 0.25, compared as 25. Moving to B
  // exits A before B is entered. While locked, an assignment to NextState is dropped and reads
  // back as None; once unlocked, assigning None clears CurState without another Update. Parameters
  // are kept by type: x set as an int still gives the default 0.0 when read as a float.
  const Chunk chunks[] = {
      {"Add with callbacks, and a first Update that enters without updating",
       "heard = {}; sm = LiteSM();"
       "a = sm:Add('A', function(s) heard[#heard + 1] = s.Name .. ' enter' end,"
       "  function(s) heard[#heard + 1] = s.Name .. ' update ' .. s.LoopTimes end,"
       "  function(s) heard[#heard + 1] = s.Name .. ' exit' end);"
       "sm.NextState = 'A'; sm:Update(0.1)"
       "return sm.CurState == a, a.LastState, a.TickTime, a.LoopTimes, a.Performer == sm",
       "true,None,0.0,0,true"},
      {"a second Update counts", "sm:Update(0.25); return a.LoopTimes, math.floor(a.TickTime * 100 + 0.5)", "1,25"},
      {"a state of a script's own, added whole",
       "b = LiteState(); b.OnEnter:Add(function(s) heard[#heard + 1] = 'B in' end);"
       "sm:Add('B', b); sm.NextState = 'B'; sm:Update(0.1); return sm.CurState.Name, b.LastState",
       "B,A"},
      {"the lock and None",
       "sm.StateLocked = true; sm.NextState = 'A'; local kept = sm.NextState;"
       "sm.StateLocked = false; sm.NextState = 'None'; return kept, sm.CurState == nil",
       "None,true"},
      {"what the callbacks heard", "return table.concat(heard, '; ')", "A enter; A update 1; A exit; B in"},
      {"parameters of each type, with defaults",
       "sm:SetIntParam('x', 3); sm:SetVec3Param('v', Vector3(1, 2, 3));"
       "return sm:GetIntParam('x', 7), sm:GetIntParam('y', 7), sm:GetFloatParam('x'), sm:GetStringParam('x'),"
       "sm:GetVec3Param('v'), sm:GetVec3Param('w'), sm:GetGameObjParam('x') == nil",
       "3,7,0.0,,(1, 2, 3),(0, 0, 0),true"},
      {"a name taken twice", "return (pcall(sm.Add, sm, 'A', LiteState()))", "false"},
  };
  RunAll(chunks);
}

// The routine helpers, started by a manager, in frames of game time.
TEST_F(ScriptMembers, RoutineHelpersRunAsScriptsStartThem) {
  // The order of words is the check. 'two' comes after 'by helper', although its list was started
  // earlier, because a list runs one action per frame. The second action appends a third while the
  // list is running, so its length must be read afresh. The repeated action stops at the first
  // false, on its third call.
  Eval(R"(
    seen = {}
    local function note(word) return function() seen[#seen + 1] = word end end
    manager = CoroutineManager()
    manager:DoAction(CoroutineRunner.ActionAfterDelay(note('late'), 0.5))
    manager:DoAction(CoroutineRunner.ActionAfterDelay(function(word) seen[#seen + 1] = word end, 0.2, 'with word'))
    manager:DoAction(CoroutineRunner.DelayBetweenActions(note('first'), 0.1, note('second')))
    asked = 0
    manager:DoAction(CoroutineRunner.EveryFrameDoOneAction(function() asked = asked + 1; return asked < 3 end))
    growing = {note('one')}
    growing[2] = function() seen[#seen + 1] = 'two'; growing[3] = note('added') end
    manager:DoAction(growing)
    manager:DoAction(CoroutineRunner.ActionOneByOne({note('by helper')}))
  )");
  // Longer than the longest delay, 0.5, so everything started above has finished.
  Advance(1);
  EXPECT_EQ(Eval("return table.concat(seen, ' '), asked"), "first one by helper two added second with word late,3");
  // A list with a bad entry is accepted by the call and reported as a logged error when it runs;
  // an argument of the wrong type, below, fails in the call itself.
  Eval("manager:DoAction({1})");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("action 1 of the list is not a function")));
  EXPECT_THAT(ErrorOf("manager:DoAction(3)"), HasSubstr("must be"));
}

// A list of any values as the last parameter takes the values one by one as well as in a table, and an enumeration of
// a class is under the class.
class TrackedCalls : public plumwick::TrackerTest {};

TEST_F(TrackedCalls, TheLastListOfValuesMayBeGivenAsTrailingArguments) {
  Eval(R"(
    BrightfoldHelper.Init('kids', 'secret')
    BrightfoldHelper.Track('spread', 3, 'ok')
    BrightfoldHelper.Track('table', {3, 'ok'})
    BrightfoldHelper.Track('none')
    BrightfoldHelper.TrackADS(2, 5, BrightfoldHelper.ADS_FAILED.Timeout))");
  const std::vector<std::string> bodies = Bodies(6);
  // Finds a body by its action, so neither the order of arrival nor additional requests matter.
  const auto body = [&](const std::string& action) {
    const auto found = std::ranges::find_if(
        bodies, [&](const std::string& b) { return b.find("\"action\":\"" + action + "\"") != std::string::npos; });
    return found == bodies.end() ? std::string() : *found;
  };
  // Values are sent as text and numbered from v1, so the number 3 becomes "3". The spread and
  // table forms must give the same fields.
  EXPECT_THAT(body("spread"), HasSubstr(R"("v1":"3","v2":"ok")"));
  EXPECT_THAT(body("table"), HasSubstr(R"("v1":"3","v2":"ok")"));
  EXPECT_THAT(body("none"), Not(HasSubstr(R"("v1")")));
  // The enumeration value is the third one given and travels by its name, not its number.
  EXPECT_THAT(body("ads"), HasSubstr(R"("v3":"Timeout")"));
  EXPECT_EQ(Eval("return ADS_FAILED"), "nil");
}

class PromotionCalls : public plumwick::PromotionTest {};

// The manager's loop runs once however often it is started, and a script that destroys the manager stops it.
TEST_F(PromotionCalls, TheManagerHasOneLoopUntilAScriptDestroysIt) {
  // Three starts in a row. If each made a loop of its own, the three requests awaited below would
  // come almost together.
  Eval("ZNUtils.InitPromote(); PromoteManager.Instance:DoInit(); ZNUtils.InitPromote()");
  ASSERT_TRUE(AwaitRequests(kEntryPath, 1));
  const double first = std::stod(Eval("return Time.time"));
  ASSERT_TRUE(AwaitRequests(kEntryPath, 3));
  // With one loop, the third request comes two passes after the first, about 20 s later; 15 leaves
  // room for frame steps.
  EXPECT_GT(std::stod(Eval("return Time.time")) - first, 15) << "two passes of 10 s each";

  // Assigning nil must clear the value set just before, not leave 5 in place.
  EXPECT_EQ(Eval("PromoteManager.Instance.currentInterstitial = 5;"
                 "PromoteManager.Instance.currentInterstitial = nil;"
                 "return PromoteManager.Instance.currentInterstitial"),
            "nil");

  EXPECT_EQ(Eval("PromoteManager.Instance:OnDestroy(); return PromoteManager.Instance"), "nil");
  // Counted after the destruction, so requests made earlier do not matter.
  const size_t asked = server.Requests(kEntryPath).size();
  Eval("ZNUtils.InitPromote()");
  // Covers two passes of 10 s with time to spare, so a surviving loop, or one restarted by the
  // InitPromote above, would raise the count.
  Advance(25);
  EXPECT_EQ(server.Requests(kEntryPath).size(), asked) << "no loop runs";
}

}  // namespace
