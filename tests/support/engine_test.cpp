/*
 * Runs an engine for a test on folders of its own and gathers what it logs. The constructor sets
 * the options and starts through Restart, which tests may call again; Step, Advance and StepUntil
 * then move the frames on. Messages reach the fixture through a log listener, and the destructor
 * fails the test for errors that TakeErrors has not removed.
 */
#include "support/engine_test.h"

#include <chrono>
#include <thread>

#include "kiln/assets/resources.h"
#include "kiln/assets/template.h"
#include "kiln/system/text.h"

namespace test {

using namespace kiln;
using namespace std::chrono_literals;

EngineTest::EngineTest() {
  Log::SetEchoed(std::getenv("PLUMWICK_TEST_LOG") != nullptr);
  options = {.shippedData = folder / "shipped",
             .persistentData = folder / "persistent",
             .temporaryCache = folder / "cache",
             .resourceFolders = {ShareFolder() + "/resources", folder / "resources"},
             .isFixedStep = true,
             .isDebugBuild = false};
  for (const char* name : {"shipped", "persistent", "cache"}) std::filesystem::create_directory(folder / name);
  Restart();
}

EngineTest::~EngineTest() {
  // Stopping comes before the check, so that errors logged while quitting count too.
  Stop();
  EXPECT_THAT(errors_, testing::IsEmpty()) << "errors were logged that the test did not expect";
}

void EngineTest::Stop() {
  // The Lua environment goes before the engine it was made under.
  lua_.reset();
  engine.reset();
}

void EngineTest::Restart() {
  Stop();
  engine.emplace(options);
  Log::OnEntry().Add([this](const LogEntry& entry) {
    logged_.push_back(entry.message);
    if (entry.type != LogType::kLog && entry.type != LogType::kWarning) errors_.push_back(entry.message);
  });
}

void EngineTest::Step(int frames) {
  while (frames-- > 0) engine->Step();
}

// The small subtraction absorbs rounding: a quotient of 3.0000000001 gives 3 frames, not 4, while
// 2.5 still gives 3.
void EngineTest::Advance(double seconds) { Step(static_cast<int>(std::ceil(seconds / Engine::kFixedFrame - 1e-6))); }

bool EngineTest::StepUntil(const std::function<bool()>& isDone, double frameSeconds) {
  const auto limit = std::chrono::steady_clock::now() + 60s;
  // The condition is tested before the first step, so one that already holds costs no frame.
  while (!isDone()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    engine->Step(frameSeconds);
    std::this_thread::sleep_for(200us);
  }
  return true;
}

Ref<SceneObject> EngineTest::Spawn(std::string_view json, Ref<Transform> parent) {
  return Instantiate(*Template::Parse(json, *Resources::Source())->Root(), parent);
}

std::vector<std::string> EngineTest::TakeErrors() { return std::exchange(errors_, {}); }

LuaEnvironment& EngineTest::Lua() { return lua_ ? *lua_ : lua_.emplace(); }

std::string EngineTest::Eval(std::string_view source) {
  std::vector<std::string> texts;
  for (const LuaValue& result : Lua().Run(source)) {
    // Lua's own tostring makes the text, so `return 1, true` gives "1,true".
    texts.push_back(Lua().Globals().Get("tostring").Call({result}).at(0).As<std::string>());
  }
  return Join(texts, ",");
}

std::string EngineTest::ErrorOf(std::string_view source) {
  try {
    Lua().Run(source);
    return {};
  } catch (const Error& error) {
    return error.what();
  }
}

}  // namespace test
