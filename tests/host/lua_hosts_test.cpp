/*
 * Checks the two Lua hosts, the main app's and the game's, and the scripted components that run on
 * them. A host loads CommonMain, binds its frame functions, then loads GameMain and calls its
 * Start; later it passes on scene loads and the end of the app. The tests replace single scripts
 * in the packs before shipping, drive the engine by steps, and read printed lines and logged
 * errors. Script changes have to be written before ShipAndStart, which builds the packs from them.
 */
#include "host/app/zn_application.h"
#include "host/lua/lua_manager.h"
#include "host/lua/lua_manager_main.h"
#include "host/lua/lua_updater.h"
#include "host/scripted/lua_behaviour_base.h"
#include "host_fixture.h"
#include "kiln/assets/scenes.h"
#include "kiln/native/native.h"
#include "kiln/system/application.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::StartsWith;

using LuaHosts = test::HostTest;

TEST_F(LuaHosts, TheMainHostBindsTheFrameFunctionsOfCommonMainAndHearsOfScenesAndTheEnd) {
  // Update counts its calls and notes the types of its arguments, so one printed line can later
  // show how often and with what it was called.
  Write("MainApp/LuaScripts/CommonMain.lua.txt", R"(
calls = {}
function Update(delta, unscaled) calls.update = (calls.update or 0) + 1; calls.args = type(delta) .. type(unscaled) end
function LateUpdate() calls.late = true end)");
  // FixedUpdate is defined here, after the frame functions of CommonMain were bound, so it is
  // never called and its line is missing from the expected output.
  Write("MainApp/LuaScripts/GameMain.lua.txt", R"(
GameMain = {}
function FixedUpdate() print("too late to be bound") end
function GameMain.Start() print("main started") end
function GameMain.OnLevelWasLoaded(name) print("main sees [" .. name .. "]") end
function GameMain.OnApplicationQuit() print("main quits") end)");
  ShipAndStart();
  const Ref<LuaManagerMain> host = LuaManagerMain::Instance();
  Step(3);
  host->SafeDoString("print(calls.update, calls.args, calls.late)");
  // The scene's name holds a quote and a bracket that would close a Lua string literal. It has to
  // reach the handler as a plain value: were it pasted into source text, the second print would
  // run by itself.
  Scenes::OnLoaded().Raise(std::make_shared<Scene>(R"(x") print("injected)"), LoadSceneMode::kSingle);
  // Without the second argument a failing chunk logs nothing; with true it logs one error. Only
  // "loud" is therefore expected below.
  host->SafeDoString("error('quiet')");
  host->SafeDoString("error('loud')", true);
  EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("Vesk exception : chunk:1: loud")));
  // Stopping is what calls OnApplicationQuit, so the printed lines are read after it.
  Stop();
  EXPECT_THAT(Printed(),
              ElementsAre("main started", "3\tnumbernumber\ttrue", R"(main sees [x") print("injected])", "main quits"));
}

TEST_F(LuaHosts, AFailingFrameFunctionIsLoggedEachTimeAndStaysBound) {
  Write("MainApp/LuaScripts/CommonMain.lua.txt", "function LateUpdate() error('late') end");
  ShipAndStart();
  LuaManagerMain::Instance();
  // Drops whatever LateUpdate has already logged during the start, so that the two steps below
  // account for exactly two errors.
  TakeErrors();
  Step(2);
  EXPECT_THAT(TakeErrors(),
              ElementsAre(StartsWith("luaLateUpdate err : Assets/MainApp/LuaScripts/CommonMain.lua.txt:1: late"),
                          StartsWith("luaLateUpdate err : Assets/MainApp/LuaScripts/CommonMain.lua.txt:1: late")));
}

TEST_F(LuaHosts, EachHostLooksForAModuleInItsOwnOrder) {
  // Four scripts answer to nearly the same name, and each returns a different text, so the printed
  // line tells which place the search took it from.
  Write("MainApp/LuaScripts/ui/menu.lua.txt", "return 'the main app menu'");
  Write("MainApp/ui/menu.lua.txt", "return 'the main app menu by its plain path'");
  Write("Game/castle/LuaScripts/ui/menu.lua.txt", "return 'the castle menu'");
  folder.Write("resources/LuaScripts/ui/menu.lua", "return 'the built-in menu'");
  ShipAndStart();
  ResourcesManager::SetGameFolderName("castle");
  // The castle pack is launched directly rather than through GameManager. It must be ready before
  // LuaManager is first used, because the game's host loads its entry scripts at that moment.
  AssetBundleSubGameManager::Instance()->Launch("castle");
  ASSERT_TRUE(StepUntil([] { return AssetBundleSubGameManager::Instance()->IsReady; }));

  // The main host prefers the built-in script to the one in its own pack, whereas the game's host
  // takes the game's folder first. The extra brackets keep only the first result of require, which
  // may return a second one.
  LuaManagerMain::Instance()->SafeDoString("print((require('ui.menu')))");
  LuaManager::Instance()->SafeDoString("print((require('ui.menu')))");
  // No folder is put before the name in the last place searched, only ".lua.txt" after it, so a
  // full asset path is found there.
  LuaManager::Instance()->SafeDoString("print((require('Assets/MainApp/ui/menu')))");
  // The dot turns into a slash, and a miss is logged as a single error that lists the three places
  // in the order they were tried.
  LuaManager::Instance()->SafeDoString("require('ui.missing')");
  EXPECT_THAT(Printed(), ElementsAre("main started", "the built-in menu", "castle started 1", "the castle menu",
                                     "the main app menu by its plain path"));
  EXPECT_THAT(TakeErrors(),
              ElementsAre("Load lua script error with all paths:Assets/Game/castle/LuaScripts/ui/"
                          "missing.lua.txt, Assets/Resources/LuaScripts/ui/missing.lua, ui/missing.lua.txt"));

  // A script gets the text, and then the chunk's name that the search chose: the asset path of the script it found.
  EXPECT_EQ(Eval("return LuaManager.CustomLoader('ui.menu')"),
            "return 'the castle menu',Assets/Game/castle/LuaScripts/ui/menu.lua.txt");
  // Built-in scripts end in ".lua" and those in packs in ".lua.txt", and the chunk's name keeps
  // that difference.
  EXPECT_EQ(Eval("return LuaManagerMain.CustomLoader('ui.menu')"),
            "return 'the built-in menu',Assets/Resources/LuaScripts/ui/menu.lua");
}

// The host's own calls into a game's scripts: each failure is one error line that names the call, the script's asset
// and its line, with the traceback, and the host goes on to its next call.
TEST_F(LuaHosts, EveryFailingCallOfTheHostIsLoggedWithItsTracebackAndTheHostGoesOn) {
  // Each row breaks one entry script at a different point: while loading, in Start, on a scene
  // load or at the end. Some rows leave later handlers undefined, and as just one error is
  // allowed, a missing handler must pass in silence.
  const struct {
    const char* module;
    const char* source;
    const char* expected;
  } cases[] = {
      {"CommonMain", "function Update() end\nlocal t = nil; t.x = 1",
       "Loading CommonMain failed: Assets/MainApp/LuaScripts/CommonMain.lua.txt:2: attempt to index a nil value (local "
       "'t')"},
      {"GameMain", "GameMain = {}\nfunction GameMain.Start() GameMain.Strat() end",
       "GameMain.Start() failed: Assets/MainApp/LuaScripts/GameMain.lua.txt:2: attempt to call a nil value (field "
       "'Strat')"},
      {"GameMain",
       "GameMain = {}\nfunction GameMain.Start() print('started') end\n"
       "function GameMain.OnLevelWasLoaded(name) error('no ' .. name) end",
       "GameMain.OnLevelWasLoaded(\"Keep\") failed: Assets/MainApp/LuaScripts/GameMain.lua.txt:3: no Keep"},
      {"GameMain",
       "GameMain = {}\nfunction GameMain.Start() end\nfunction GameMain.OnLevelWasLoaded() end\n"
       "function GameMain.OnApplicationQuit() local t = nil; return t.x end",
       "GameMain.OnApplicationQuit() failed: Assets/MainApp/LuaScripts/GameMain.lua.txt:4: attempt to index a nil "
       "value"},
      {"GameMain", "error('at load')",
       "Loading GameMain failed: Assets/MainApp/LuaScripts/GameMain.lua.txt:1: at load"},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.expected);
    Restart();
    // Installed afresh each time, as the pack's version stays the same.
    std::filesystem::remove_all(folder / "persistent");
    // Puts back a working CommonMain, which the first row has broken. The next line overwrites it
    // again when the row is about CommonMain itself.
    Write("MainApp/LuaScripts/CommonMain.lua.txt", "function Update() end");
    Write(std::string("MainApp/LuaScripts/") + failing.module + ".lua.txt", failing.source);
    ShipAndStart();
    LuaManagerMain::Instance();
    // Every row gets the scene event and the stop, whether or not it fails earlier. That shows
    // that the host goes on after a failure, and it reaches the rows that fail only in these
    // calls.
    Scenes::OnLoaded().Raise(std::make_shared<Scene>("Keep"), LoadSceneMode::kSingle);
    Stop();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u) << Join(errors, "\n");
    // Only the beginning is compared, since the traceback follows in the same entry.
    EXPECT_THAT(errors[0], StartsWith(failing.expected));
    EXPECT_THAT(errors[0], HasSubstr("\nstack traceback:"));
  }
}

// A behaviour whose script forgets to return its class says so, naming the script's asset.
TEST_F(LuaHosts, ABehaviourWithoutItsClassIsReportedByItsScriptsPath) {
  // The script builds a table but never returns it, so the host has no class to create an instance
  // from.
  Write("MainApp/LuaScripts/Hero.lua.txt", "local Hero = {}\nfunction Hero.New() return {} end");
  ShipAndStart();
  SceneObject::Create("Hero")->AddComponent<LuaBehaviourMain>()->SetScript("LuaScripts/Hero.lua.txt");
  EXPECT_THAT(TakeErrors(),
              ElementsAre(StartsWith("Assets/MainApp/LuaScripts/Hero.lua.txt on \"Hero\" returns no class table")));
  // A load that finds nothing names the script and the line that asked, and the path that it tried; a path written
  // as the other kind of load writes its paths is said to be.
  Eval(
      "return Resources.Load('Art/Missing'),\n  ResourcesManager.Load('Assets/Game/castle/Art/hart.png'),\n"
      "  Resources.Load('Art/Icons/heart.png'),\n  ResourcesManager.Load(Texture, 'Assets/Game/castle/Art/heart')");
  // Each load stands on its own line of the chunk, so the numbers 1 to 4 tell them apart. The
  // first two paths have the right form and get no hint. The third gives a built-in resource an
  // ending, and the fourth leaves the ending off a pack's asset, so both messages add how such a
  // path is written.
  EXPECT_THAT(Logged(),
              IsSupersetOf({"chunk:1: Resources.Load found nothing at Assets/Resources/Art/Missing",
                            "chunk:2: ResourcesManager.Load found nothing at Assets/Game/castle/Art/hart.png",
                            "chunk:3: Resources.Load found nothing at Assets/Resources/Art/Icons/heart.png (a built-in "
                            "resource is named without its ending)",
                            "chunk:4: ResourcesManager.Load found nothing at Assets/Game/castle/Art/heart (an asset of "
                            "the packs is named with its ending)"}));
}

TEST_F(LuaHosts, AScriptedComponentRunsItsClassInATableOfItsOwn) {
  // speedSeen is assigned without "local", so it lands in the script's own table. OnDestroy looks
  // for it in _G with rawget, which ignores metatables, and finds nil.
  Write("MainApp/LuaScripts/Hero.lua.txt", ::test::ScriptedClass(R"(
speedSeen = speed.floatValue
function Class:Awake() print("awake " .. speedSeen .. " " .. this.sceneObject.name) end
function Class:Start() print("start") end
function Class:OnDisable() print("disable") end
function Class:ApplicationDidEnterBackground() print("background") end
function Class:Delete() print("delete") end
function Class:OnDestroy() print("destroy " .. tostring(rawget(_G, "speedSeen"))) end)"));
  ShipAndStart();
  const Ref<SceneObject> hero = SceneObject::Create("Hero");
  const Ref<SceneInjections> shared = hero->AddComponent<SceneInjections>();
  // The same name is injected twice, here with 2 and on the behaviour itself with 1. "awake 2.0"
  // shows that the shared scene value wins.
  shared->variables.push_back({.name = "speed", .floatValue = 2});
  // The function fills in the injections while the component is being added, well before SetScript
  // runs the script that reads them.
  const Ref<LuaBehaviourMain> behaviour = hero->AddComponent<LuaBehaviourMain>([&](LuaBehaviourMain& added) {
    added.injections.push_back({.name = "speed", .floatValue = 1});
    added.sceneInjections = shared;
  });
  behaviour->SetScript("LuaScripts/Hero.lua.txt");
  // The second call is refused with an error and leaves the running script alone, hence a single
  // "awake" line.
  behaviour->SetScript("LuaScripts/Hero.lua.txt");
  Step(2);
  hero->SendMessage("ApplicationDidEnterBackground");
  hero->Destroy();
  // Destroy takes effect during a step, so the lines for disable, delete and destroy are there
  // only after this one.
  Step();
  EXPECT_THAT(Printed(),
              ElementsAre("main started", "awake 2.0 Hero", "start", "background", "disable", "delete", "destroy nil"));
  EXPECT_THAT(TakeErrors(), ElementsAre("the script was setup!Don't set again"));

  SceneObject::Create("Nobody")->AddComponent<LuaBehaviourMain>()->SetScript("LuaScripts/Missing.lua.txt");
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("your script path is error!")));
}

TEST_F(LuaHosts, TheAppObjectIsOneAndCarriesTheAndroidSidesMessages) {
  std::vector<std::string> seen;
  // Added before the first ZNApplication exists, or its creation would go unrecorded.
  GetAppObjectHooks().onCreated.Add(Owner(), [&](SceneObject& object) { seen.push_back("created " + object.Name()); });
  const Ref<ZNApplication> app = SceneObject::Create("Launch")->AddComponent<ZNApplication>();
  app->onApplicationDidEnterBackground.Add(app, [&] { seen.push_back("background"); });
  app->onMoreGameEventCallback.Add(app, [&](ZNApplication::MoreGameEvent e) { seen.push_back(NameOf(e)); });
  // A second component is turned down with an error. The final count of one confirms that it does
  // not stay behind.
  SceneObject::Create("Again")->AddComponent<ZNApplication>();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("There can be only one instance")));
  // Loading another scene would take ordinary objects away; the app object has to outlive it, as
  // the checks below rely on the same instance.
  Scenes::LoadNow("Empty");
  Step();

  EXPECT_EQ(ZNApplication::AppInstance(), app);
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  // The platform side addresses messages by object name, so the app object must be called exactly
  // this, although it was added to an object named "Launch". The foreground message has no
  // listener here and adds nothing to the list.
  Native::DeliverMessage("_PMLibraryKiln_", "ApplicationDidEnterBackground", "");
  Native::DeliverMessage("_PMLibraryKiln_", "ApplicationWillEnterForeground", "");
  app->OnMoreGameEvent(ZNApplication::MoreGameEvent::Selected);
  EXPECT_THAT(seen, ElementsAre("created _PMLibraryKiln_", "background", "Selected"));
  EXPECT_EQ(SceneObject::FindAllOfType<ZNApplication>().size(), 1);
}

}  // namespace
}  // namespace plumwick
