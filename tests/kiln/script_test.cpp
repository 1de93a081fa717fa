/*
 * Exports a few C++ types to Lua through their descriptions and drives them with short scripts,
 * comparing the results as text. Gadget is the component under test, while Toy, Ball and Shelf
 * supply values to hold and to save. The Shared service backs the static fields, so a test can see
 * from C++ what a script did. The fixture leaves the globals object and g for each script, and the
 * later tests go on to garbage collection, coroutines, closing an environment, module loading and
 * JSON records.
 */
#include "kiln/reflect/json.h"
#include "kiln/system/ordered_map.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::HasSubstr;

// Scripts see these values without the k and as numbers: Mood.Wild reads back as 4.
enum class Mood { kCalm, kWild = 4 };

// Polymorphic, so that a Ball stored in a field for a Toy is still a Ball to a script, with its
// Bounces constant.
struct Toy {
  virtual ~Toy() = default;
  static void Describe(Class<Toy>& c) { c.Field("size", &Toy::size, kSaved | kScript); }

  float size = 0.1f;
};

struct Ball : Toy {
  static void Describe(Class<Ball>& c) { c.Base<Toy>().Constructor<>().Constant("Bounces", 3); }
};

struct Shelf {
  static void Describe(Class<Shelf>& c) {
    c.Field("mood", &Shelf::mood, kSaved).Field("toys", &Shelf::toys, kSaved).Field("label", &Shelf::label, kSaved);
  }

  // The default is not the first value, so a record whose mood is null shows that the field was
  // left alone.
  Mood mood = Mood::kWild;
  OrderedMap<std::string, std::shared_ptr<Toy>> toys;
  std::optional<std::string> label;
};

// Belongs to no component: Gadget exports total and onNews as static fields, and hook lets a test
// run C++ code in the middle of a script.
struct Shared {
  int total = 0;
  Event<const std::string&> onNews;
  Action hook;
};

class Gadget : public Component {
 public:
  // Waits the given number of frames and then records the frame it ended in; with 0 it finishes
  // without waiting.
  Routine Count(int frames) {
    for (; frames > 0; --frames) co_await NextFrame();
    numbers.push_back(Time::FrameCount());
  }

  // Fields without flags can be used by scripts. The one marked only kSaved stays hidden: reading
  // it gives nil, and writing it is an error. The default of 1 belongs to Ring's last parameter,
  // so g:Ring() raises the event with 1.
  static void Describe(Class<Gadget>& c) {
    c.Field("mood", &Gadget::mood)
        .Field("numbers", &Gadget::numbers)
        .Field("scores", &Gadget::scores)
        .Field("toy", &Gadget::toy)
        .Field("ask", &Gadget::ask)
        .Field("secret", &Gadget::secret, kSaved)
        .Event("onRing", &Gadget::onRing)
        .Method("Ring", [](Gadget& self, int times) { self.onRing.Raise(self, times); })
        .Defaults(1)
        .Method("Ask", [](Gadget& self, std::string question) { return self.ask(question); })
        .Method("Count", &Gadget::Count)
        .Static("Kind", [](float) { return "float"; })
        .Static("Kind", [](int) { return "int"; })
        .Static("Kind", [](Vector3) { return "vector"; })
        .Static("Kind", [](const Toy&, bool) { return "toy"; })
        .Static("Divide",
                [](int a, int& rest, int b) {
                  // A thrown Error reaches the script as a Lua error that carries this text.
                  if (b == 0) throw Error("by zero");
                  // The non-const reference is an extra result and not an argument: a script calls
                  // Divide(7, 2) and gets 3, 1.
                  rest = a % b;
                  return a / b;
                })
        .Static("Hook", [] { Service<Shared>().hook(); })
        .StaticField("total", &Shared::total)
        .StaticField("onNews", &Shared::onNews);
  }

  Mood mood = Mood::kCalm;
  int secret = 1;
  std::vector<int> numbers;
  OrderedMap<std::string, int> scores;
  std::shared_ptr<Toy> toy;
  Callback<int(std::string)> ask;
  Event<Ref<Gadget>, int> onRing;
};

KILN_ENUM(Mood, kCalm, kWild);
KILN_CLASS(Toy);
KILN_CLASS(Ball);
KILN_CLASS(Shelf);
KILN_CLASS(Gadget);

class Scripts : public test::EngineTest {
 protected:
  Scripts() { Eval("object = SceneObject('Box'); g = object:AddComponent(Gadget)"); }

  // Finds the component anew at each call, as it was created from Lua and the fixture keeps no
  // handle.
  Ref<Gadget> gadget() { return SceneObject::FindOfType<Gadget>(); }
};

TEST_F(Scripts, UseWhatADescriptionExports) {
  // Kind picks the overload by the Lua value, not by the order of declaration: 1 goes to int
  // although float comes first, and a Vector2 passes for a Vector3. A position is a copy, so p.x =
  // 5 moves nothing, whereas g.numbers is a live view that table.insert and table.remove change.
  // The listener counts 1 by default plus 5, and the ring after its removal adds nothing.
  // Iterating over Gadget yields functions and events but leaves out the plain value total.
  const std::pair<const char*, const char*> cases[] = {
      {"return g == object:GetComponent(Gadget), ({[g] = 1})[g.transform:GetComponent(Gadget)]", "true,1"},
      {"return Gadget.Kind(1), Gadget.Kind(1.0), Gadget.Kind(Vector2(1, 2)), Gadget.Kind(Ball(), true)",
       "int,float,vector,toy"},
      {"return Gadget.Divide(7, 2)", "3,1"},
      {"g.mood = Mood.Wild; return g.mood, g.secret, g.nonesuch", "4,nil,nil"},
      {"local b = Ball(); g.toy = b; b = nil; collectgarbage(); return g.toy.Bounces, g.toy == g.toy", "3,true"},
      {"local p = g.transform.position; p.x = 5; return g.transform.position, 2 * p + Vector3.up",
       "(0, 0, 0),(10, 1, 0)"},
      {"return Vector2(1, 2) == Vector2(1, 2), Vector2(1, 2) == g, Color('#F00') == Color(1, 0, 0)", "true,false,true"},
      {"return Rect(0, 0, 80, 72.5), Quaternion.identity, Bounds(Vector3.one, Vector3(2, 4, 6))",
       "(x: 0, y: 0, width: 80, height: 72.5),(0, 0, 0, 1),(center: (1, 1, 1), size: (2, 4, 6))"},
      {"g.numbers = {1, 2}; local n = g.numbers; table.insert(n, 3); table.remove(n, 1); return "
       "table.unpack(g.numbers)",
       "2,3"},
      {"g.scores.z = 1; g.scores.a = 2; g.scores.m = 3; g.scores.m = nil; local s = ''\n"
       "for k, v in pairs(g.scores) do s = s .. k .. v end; return s",
       "z1a2"},
      {"g.ask = string.len; return g:Ask('four'), g.ask == string.len", "4,true"},
      {"local n = 0; local f = function(who, times) n = n + times end\n"
       "g.onRing:Add(f); g:Ring(); g:Ring(5); g.onRing:Remove(f); g:Ring(); return n",
       "6"},
      {"Gadget.total = Gadget.total + 2; local t = {}; for k, v in pairs(Gadget) do t[k] = v end\n"
       "return Gadget.total, t.Divide == Gadget.Divide, t.onNews ~= nil, t.total",
       "2,true,true,nil"},
      {"return load(string.dump(function() end), 'x', 'b') == nil, load('return 1')()", "true,1"},
  };
  // The rows share one gadget and one set of globals, so what a row assigns is still there for
  // those after it.
  for (const auto& [source, expected] : cases) EXPECT_EQ(Eval(source), expected) << source;
}

// Lua's blocks are reused once collected: what a script keeps must stay its own while the rest is made again and again,
// as a frame that moves sprites does, and blocks that grow or shrink across sizes keep their contents.
TEST_F(Scripts, ValuesKeptThroughManyCollectionsStayTheirOwn) {
  // The expected numbers follow from the loop: 20000 / 97 gives 206 kept entries; the list is
  // emptied at every 201st element, and 20000 - 99 * 201 leaves 101. The last 300 rounds fill each
  // slot of names once, so only i from 19701 on can be checked. Each kept vector is (i, -i, 0.5)
  // plus one in every component, hence (i + 1, 1 - i, 1.5).
  EXPECT_EQ(Eval(R"(
    local kept, names, list = {}, {}, {}
    for i = 1, 20000 do
      local v = Vector3(i, -i, 0.5) + Vector3.one
      local c = Color(i / 20000, 0, 1, 1)
      if i % 97 == 0 then kept[#kept + 1] = {v, c, Quaternion.Euler(0, i % 360, 0)} end
      if i % 1000 == 0 then collectgarbage() end
      names[i % 300 + 1] = string.rep("ab", i % 150)
      list[#list + 1] = i
      if #list > 200 then list = {} end
    end
    local wrong = 0
    for n, k in ipairs(kept) do
      local i = n * 97
      local v, c, q = k[1], k[2], k[3]
      if v ~= Vector3(i + 1, 1 - i, 1.5) or v.y ~= 1 - i or math.abs(c.r - i / 20000) > 1e-6 or c ~= Color(i / 20000, 0, 1, 1) or
         q ~= Quaternion.Euler(0, i % 360, 0) or v.magnitude ~= Vector3(i + 1, 1 - i, 1.5).magnitude then
        wrong = wrong + 1
      end
    end
    for i = 19701, 20000 do
      if names[i % 300 + 1] ~= string.rep("ab", i % 150) then wrong = wrong + 1 end
    end
    return #kept, wrong, #list
  )"),
            "206,0,101");
}

TEST_F(Scripts, MistakesAreErrorsThatNameTheMember) {
  // The order matters at the end: one row stores g.numbers in a global and destroys the object,
  // the next uses that stale list, and the last uses the stale object. Before that, 1 << 40 is
  // whole but does not fit an int, and io.stdout is a userdata of a foreign kind that must not be
  // taken for a Gadget. The second overflow recurses through C++ as well and must still end as an
  // error.
  const std::pair<const char*, const char*> cases[] = {
      {"g:Ring('x')", "Gadget.Ring: argument 1 must be integer, not string"},
      {"g:Ring(1.5)", "must be integer"},
      {"g:Ring(1 << 40)", "must be integer"},
      {"g.Ring(1)", "Gadget.Ring needs a Gadget"},
      {"g.Ring(io.stdout)", "Gadget.Ring needs a Gadget"},
      {"g.mood = 2", "Gadget.mood must be Mood"},
      {"g.toy = object", "Gadget.toy must be Toy, not SceneObject"},
      {"g.secret = 1", "no field \"secret\""},
      {"g.numbers[3] = 1", "Gadget.numbers"},
      {"g.numbers = {1, 'x'}", "list of integer"},
      {"g.onRing = print", "read-only"},
      {"Gadget.Kind(nil, true)", "Gadget.Kind: the arguments must be (number) or"},
      {"Gadget.Divide(1, 0)", "by zero"},
      {"object:AddComponent(Ball)", "not a component"},
      {"local function f() return 1 + f() end f()", "stack overflow"},
      {"g.ask = function(q) return g:Ask(q) end g:Ask('?')", "stack overflow"},
      {"numbers = g.numbers; object:DestroyNow(); assert(not g.isAlive); g:Ring()", "Gadget has been destroyed"},
      {"return #numbers", "Gadget has been destroyed"},
      {"SceneObject.Instantiate(object)", "a destroyed SceneObject"},
  };
  for (const auto& [source, fault] : cases) EXPECT_THAT(ErrorOf(source), HasSubstr(fault)) << source;
}

TEST_F(Scripts, RunRoutinesOfTheirOwnAndOfTheHost) {
  // Starting runs the function up to its first yield, so the first note is 0. The wait of 0.05
  // seconds ends in frame 3, Count(2) records 5, the nested function notes 6, and the started
  // Count(1) records 7. The error is on the ninth line of the chunk, counting the empty one after
  // the opening parenthesis.
  Eval(R"(
    local function note() table.insert(g.numbers, Time.frameCount) end
    g:StartRoutine(function()
      note()
      coroutine.yield(Wait.Seconds(0.05))
      coroutine.yield(g:Count(2))
      coroutine.yield(function() coroutine.yield() note() end)
      coroutine.yield(g:StartRoutine(g:Count(1)))
      error("the end")
    end))");
  Step(10);
  EXPECT_THAT(gadget()->numbers, ElementsAre(0, 5, 6, 7));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("chunk:9: the end")));
}

// The coroutines that a script resumes itself pass values and errors as Lua's own do.
TEST_F(Scripts, CoroutinesOfAScriptsOwnKeepTheirWays) {
  // The first resume passes 1 and 2 and gets their sum 3; the second passes 5 as c and gets 10 and
  // "done"; the third finds the coroutine dead. The wrapped one answers 1 with 2 and 10 with 11.
  EXPECT_EQ(Eval(R"(
    local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) return c * 2, "done" end)
    local _, sum = coroutine.resume(co, 1, 2)
    local _, doubled, word = coroutine.resume(co, 5)
    local again, dead = coroutine.resume(co)
    local next = coroutine.wrap(function(x) while true do x = coroutine.yield(x + 1) end end)
    local failed, why = coroutine.resume(coroutine.create(function() error("inner") end))
    return table.concat({sum, doubled, word, tostring(again), dead, next(1), next(10), tostring(failed), why}, " "))"),
            "3 10 done false cannot resume dead coroutine 2 11 false chunk:7: inner");
  EXPECT_THAT(ErrorOf("local f = coroutine.wrap(function() error('inner') end)\nf()"),
              HasSubstr("chunk:2: chunk:1: inner"));
  EXPECT_THAT(ErrorOf("local f = coroutine.wrap(function() end) f() f()"),
              HasSubstr("chunk:1: cannot resume dead coroutine"));
  EXPECT_THAT(ErrorOf("coroutine.resume(1)"), HasSubstr("bad argument #1 to 'resume'"));
  EXPECT_THAT(ErrorOf("coroutine.wrap(1)"), HasSubstr("bad argument #1 to 'wrap'"));
}

TEST_F(Scripts, AnEnvironmentMayCloseInsideItsOwnCall) {
  auto environment = std::make_unique<LuaEnvironment>();
  // Lets the script destroy the environment it is running in, from within its own call to
  // Gadget.Hook.
  Service<Shared>().hook = [&] { environment.reset(); };
  const LuaValue globals = environment->Globals();
  environment->Run(R"(
    local g = SceneObject.FindOfType(Gadget)
    g.ask = string.len
    Gadget.onNews:Add(function() Gadget.total = 100 end)
    g:StartRoutine(function()
      coroutine.yield()
      Gadget.Hook()
      collectgarbage()
      Gadget.total = Gadget.total + 1
      coroutine.yield()
      Gadget.total = 200
    end))");
  // The routine resumes once and closes the environment, but the call under way still finishes its
  // stretch and adds 1 to total. It is never resumed after the second yield, so total does not
  // become 200.
  Step(3);
  // The Lua listener would set total to 100; it no longer answers once its environment has closed.
  Service<Shared>().onNews.Raise("anyone?");
  EXPECT_EQ(Service<Shared>().total, 1);
  // The Lua function behind ask is gone, so the call gives 0 and not the length 4. The globals
  // handle outlives the environment too and finds nothing.
  EXPECT_EQ(gadget()->ask("four"), 0);
  EXPECT_FALSE(globals.Get("print"));
}

TEST_F(Scripts, RequireGoesThroughSearchersAndErrorsCarryATrace) {
  // The searcher may rewrite name, and the new one appears in stack traces. Returning nullopt
  // passes on the module, so require('other') ends as not found.
  Lua().AddSearcher([](std::string& name) -> std::optional<std::string> {
    if (name != "ui.page") return std::nullopt;
    name = "ui/page.lua";
    // The error raised is a table and not a string, so the place can only come from the trace.
    return "print('hello', 1) return function() error({}) end";
  });
  try {
    Eval("require('ui.page')()");
    FAIL();
  } catch (const Error& error) {
    EXPECT_THAT(error.stackTrace, HasSubstr("ui/page.lua:1"));
  }
  EXPECT_THAT(Logged(), ElementsAre("LUA: hello\t1"));
  EXPECT_THAT(ErrorOf("require('other')"), HasSubstr("not found"));
  // The text holds a quote, a backslash and a line break, which would end or break a literal if
  // Quote did not escape them.
  EXPECT_EQ(Eval("return " + LuaEnvironment::Quote("\")\\\n1")), "\")\\\n1");
}

TEST_F(Scripts, RecordsReadEitherFormOfMapAndWriteInOrder) {
  // The order z before a is that of insertion, not of the alphabet.
  constexpr auto kWritten =
      R"({"mood":4,"toys":[{"Key":"z","Value":{"size":2.0}},{"Key":"a","Value":{"size":0.1}}],"label":null})";
  // The second text gives the map as a plain object, and both must be written alike. The unknown
  // "new" is ignored, the empty a keeps the default size 0.1, a null mood keeps 4, and the missing
  // label is written as null.
  for (const char* text : {kWritten, R"({"toys": {"z": {"size": 2, "new": 1}, "a": {}}, "mood": null})"}) {
    Shelf shelf;
    FromJson(text, shelf);
    EXPECT_EQ(ToJson(shelf), kWritten);
  }
  Shelf shelf;
  EXPECT_THROW(FromJson(R"({"toys": 3})", shelf), Error);
  // Input nested far too deep must end in an Error and not exhaust the stack.
  EXPECT_THROW(FromJson(std::string(100'000, '['), shelf), Error);
}

}  // namespace
