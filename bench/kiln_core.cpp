#include <lauxlib.h>
#include <lua.h>

#include <nlohmann/json.hpp>

#include "kiln/kiln.h"
#include "kiln/reflect/json.h"
#include "kiln/script/lua_environment.h"
#include "measure.h"

namespace {

using namespace kiln;

constexpr int kCalls = 10'000;
constexpr int kUpdaters = 10'000;
constexpr int kIdleObjects = 100'000;

class Counter : public Component {
 public:
  static int Sum(int a, int b) { return a + b; }
  int Plus(int amount) const { return count + amount; }
  int Count() const { return count; }
  void SetCount(int value) { count = value; }

  static void Describe(Class<Counter>& c) {
    c.Static("Sum", &Counter::Sum)
        .Method("Plus", &Counter::Plus)
        .Property("count", &Counter::Count, &Counter::SetCount)
        .Field("place", &Counter::place);
  }

  int count = 0;
  Vector3 place;

 private:
  void OnUpdate() override { ++count; }
};

class Sleeper : public Component {
 public:
  static void Describe(Class<Sleeper>&) {}
};

KILN_CLASS(Counter);
KILN_CLASS(Sleeper);

std::string Loop(std::string_view statement) {
  return fmt::format("local Counter, c = Counter, ... return function() local x for i = 1, {} do {} end end", kCalls,
                     statement);
}

/// The baseline of every call from Lua: Counter.Sum written by hand, in a state of its own.
class HandWrittenCalls {
 public:
  HandWrittenCalls() {
    lua_newtable(state_);
    lua_pushcfunction(state_, [](lua_State* state) {
      lua_pushinteger(state, luaL_checkinteger(state, 1) + luaL_checkinteger(state, 2));
      return 1;
    });
    lua_setfield(state_, -2, "Sum");
    lua_setglobal(state_, "Counter");
    luaL_loadstring(state_, Loop("x = Counter.Sum(i, 2)").c_str());
    lua_call(state_, 0, 1);
  }
  HandWrittenCalls(const HandWrittenCalls&) = delete;
  ~HandWrittenCalls() { lua_close(state_); }

  void operator()() {
    lua_pushvalue(state_, -1);
    lua_call(state_, 0, 0);
  }

 private:
  lua_State* state_ = luaL_newstate();
};

void FromLua(benchmark::State& state, const char* statement, double target) {
  bench::App app;
  LuaEnvironment lua;
  const Ref<Counter> counter = SceneObject::Create("Counter")->AddComponent<Counter>();
  const LuaValue loop = lua.Run("return function(...) " + Loop(statement) + " end").at(0).Call({counter}).at(0);
  bench::Compare(state, [&] { loop.Call({}); }, HandWrittenCalls(), {target, kCalls});
}

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};

/// Of two kinds, or the compiler would do without the virtual call.
template <int kStep>
struct PlainCounter : PlainBase {
  void Update() override { count += kStep; }
  int count = 0;
};

template <class T>
std::vector<Ref<SceneObject>> Populate(int count) {
  std::vector<Ref<SceneObject>> objects;
  while (count-- > 0) objects.emplace_back(SceneObject::Create("Object"))->AddComponent<T>();
  return objects;
}

void UpdatingComponents(benchmark::State& state) {
  bench::App app;
  Populate<Counter>(kUpdaters);
  std::vector<std::unique_ptr<PlainBase>> plain;
  plain.push_back(std::make_unique<PlainCounter<2>>());
  while (plain.size() < kUpdaters) plain.push_back(std::make_unique<PlainCounter<1>>());
  const auto plainLoop = [&] {
    for (const auto& counter : plain) counter->Update();
  };
  bench::Compare(state, [&] { app.engine.Step(); }, plainLoop, {.target = 3, .operations = kUpdaters});
}

/// There is one Engine at a time, so the baseline is taken before the idle objects are made.
void IdleObjects(benchmark::State& state) {
  constexpr int kFrames = 100, kTries = 1000, kBusyObjects = 100;
  bench::App app;
  const auto frames = [&] {
    for (int i = 0; i < kFrames; ++i) app.engine.Step();
  };
  Populate<Counter>(kBusyObjects);
  double without = INFINITY, with = INFINITY;
  for (int i = 0; i < kTries; ++i) without = std::min(without, bench::SecondsOf(frames));
  Populate<Sleeper>(kIdleObjects);
  for (auto _ : state) with = std::min(with, bench::SecondsOf(frames));
  bench::Report(state, with, without, {.target = 1.1, .operations = kFrames});
}

Routine Tick() {
  while (true) {
    co_await NextFrame();
    co_await Seconds(0.05f);
  }
}

void SteadyFrame(benchmark::State& state) {
  constexpr int kObjects = 1000, kWarmingFrames = 10;
  bench::App app;
  for (const Ref<SceneObject> object : Populate<Counter>(kObjects))
    object->GetComponent<Counter>()->StartRoutine(Tick());
  for (int i = 0; i < kWarmingFrames; ++i) app.engine.Step();
  size_t allocations = 0;
  for (auto _ : state) allocations += bench::AllocationsOf([&] { app.engine.Step(); });
  state.counters["allocations"] = static_cast<double>(allocations);
  state.SetLabel(allocations == 0 ? "meets the target of none" : "MISSES the target of none");
}

/// An answer of `count` entries, as a server's list of banners is, either as an array or as an object keyed by name.
std::string Entries(int count, bool isKeyed) {
  std::string text = isKeyed ? "{" : "[";
  for (int i = 0; i < count; ++i) {
    if (isKeyed) text += fmt::format(R"("entry{}": )", i);
    text += fmt::format(R"({{"app": "game{}", "filename": "b.png", "version": {}, "tags": [1, 2]}},)", i, i % 7);
  }
  text.back() = isKeyed ? '}' : ']';
  return text;
}

/// Reading grows with the text and no faster: the time of an entry among `count` against one among the fewest, where
/// the baseline reads the smallest text as many times as makes the same number of entries. A larger tree fits the
/// caches less well, so a ratio somewhat above 1 is still linear; time in the square of the size would give 10 and 100.
void JsonEntries(benchmark::State& state, bool isKeyed) {
  constexpr int kFewest = 10'000;
  const auto count = static_cast<int>(state.range(0));
  const std::string text = Entries(count, isKeyed);
  const std::string fewest = Entries(kFewest, isKeyed);
  const auto read = [](const std::string& json) { benchmark::DoNotOptimize(ParseJson(json).size()); };
  bench::Compare(
      state, [&] { read(text); },
      [&] {
        for (int i = 0; i < count / kFewest; ++i) read(fewest);
      },
      {.target = 3, .operations = static_cast<double>(count)});
}

BENCHMARK_CAPTURE(JsonEntries, InAnArray, false)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(3);
BENCHMARK_CAPTURE(JsonEntries, KeyedInAnObject, true)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(3);
BENCHMARK_CAPTURE(FromLua, StaticFunction, "x = Counter.Sum(i, 2)", 2);
BENCHMARK_CAPTURE(FromLua, Method, "x = c:Plus(i)", 3);
BENCHMARK_CAPTURE(FromLua, PropertyRead, "x = c.count", 3);
BENCHMARK_CAPTURE(FromLua, PropertyWrite, "c.count = i", 3);
// As a script moves a sprite: a value made and passed, which the collector frees by the next frame.
BENCHMARK_CAPTURE(FromLua, VectorPassed, "c.place = Vector3(i, 2, 0)", 0);
BENCHMARK(UpdatingComponents);
BENCHMARK(IdleObjects);
BENCHMARK(SteadyFrame);

}  // namespace

BENCHMARK_MAIN();
