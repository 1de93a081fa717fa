#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "kiln/script/script_watch.h"
#include "kiln/system/text.h"
#include "support/packs.h"
#include "support/player_output.h"
#include "support/temp_folder.h"

// A script that never returns, in either Lua host, in a routine, the global Update, a click or a coroutine that it
// resumes itself, is stopped by a signal: its error names the file and the line, and the player quits as after any
// signal. A second signal ends it at once.

namespace {

using namespace testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// The scripts of both hosts. hang.txt in the data folder names the host and the place that loops, as "game click";
/// each loop is a line of its own, whose number the error must give.
constexpr char kCommonMain[] = R"(local file = io.open(Application.persistentDataPath .. "/hang.txt")
hang = file and file:read("l") or ""
host = "{}"

function Update(deltaTime, unscaledDeltaTime)
  if hang == host .. " update" and Time.frameCount > 20 then
    print(hang .. " loops")
    while true do end
  end
  if hang == host .. " wrap" and Time.frameCount > 20 then
    print(hang .. " loops")
    coroutine.wrap(function()
      while true do end
    end)()
  end
end
function LateUpdate() end
function FixedUpdate(fixedDeltaTime) end
)";
constexpr int kUpdateLoopLine = 8, kWrapCallLine = 12, kWrapLoopLine = 13;

constexpr char kGameMain[] = R"(GameMain = {}

local function Clickable()
  local eye = SceneObject("Eye")
  eye.tag = "MainCamera"
  eye.transform.localPosition = Vector3(0, 0, -10)
  local camera = eye:AddComponent(Camera)
  camera.orthographic = true
  local box = SceneObject("Box")
  box:AddComponent(BoxCollider).size = Vector3(100, 100, 1)
  return box
end

function GameMain.Start()
  if host == "main" and hang:find("^game") then GameManager.Instance:StartGame("crate") end
  if hang == host .. " routine" then
    GameManager.Instance:StartRoutine(function()
      coroutine.yield(Wait.Until(function() return Time.frameCount > 20 end))
      print(hang .. " loops")
      while true do end
    end)
  elseif hang == host .. " click" then
    TouchEventTrigger.Get(Clickable()).onClick = function()
      print(hang .. " loops")
      while true do end
    end
  elseif hang == host .. " caught" then
    GameManager.Instance:StartRoutine(function()
      coroutine.yield(Wait.Until(function() return Time.frameCount > 20 end))
      print(hang .. " loops")
      while true do
        local _, failure = pcall(function() while true do end end)
        print("caught " .. failure)
      end
    end)
  end
  print(host .. " started")
end

function GameMain.OnLevelWasLoaded(scene) end
function GameMain.OnApplicationQuit() print(host .. " quits") end
)";
constexpr int kRoutineLoopLine = 20, kClickLoopLine = 25;

/// A tap in the middle of the screen, well after the game has started.
constexpr char kTap[] = R"([{"frame": 80, "touch": "down", "id": 0, "x": 640, "y": 360},
                             {"frame": 82, "touch": "up", "id": 0, "x": 640, "y": 360}])";

class RunawayScript : public Test {
 protected:
  static void SetUpTestSuite() {
    built_ = std::make_unique<test::TempFolder>();
    const fs::path project = built_->Root() / "project";
    const fs::path main = project / "Assets/MainApp";
    kiln::ReplaceFile(main / "Prefabs/GameLaunch.prefab",
                      R"({ "name": "GameLaunch", "components": [{ "type": "LuaBehaviourMain",
                           "luaScript": { "asset": "Assets/MainApp/LuaScripts/Launch.lua.txt" } }] })");
    kiln::ReplaceFile(main / "LuaScripts/Launch.lua.txt", test::ScriptedClass(""));
    kiln::ReplaceFile(main / "Scenes/MainApp_MainScene.scene", R"({ "children": [] })");
    const fs::path game = project / "Assets/Game/crate/LuaScripts";
    for (const auto& [folder, host] : {std::pair{main / "LuaScripts", "main"}, std::pair{game, "game"}}) {
      kiln::ReplaceFile(folder / "CommonMain.lua.txt", fmt::format(kCommonMain, host));
      kiln::ReplaceFile(folder / "GameMain.lua.txt", kGameMain);
    }
    for (const char* pack : {"mainapp", "crate"}) {
      test::BuildPack(project, pack, 1, built_->Root() / "content/AssetBundle" / pack);
    }
    kiln::ReplaceFile(built_->Root() / "tap.json", kTap);
  }

  static void TearDownTestSuite() { built_.reset(); }

  /// Starts the player with `hang` looping, and waits until it loops.
  pid_t StartLooping(const std::string& hang) {
    kiln::ReplaceFile(folder / "data/persistent/hang.txt", hang);
    const pid_t player =
        test::LaunchPlayer(folder.Root(), {"--content", (built_->Root() / "content").string(), "--headless",
                                           "--fixed-step", "--input", (built_->Root() / "tap.json").string()});
    EXPECT_TRUE(test::AwaitPlayerLine(player, folder.Root(), "LUA: " + hang + " loops")) << Out();
    return player;
  }

  /// The wait status of the player once it has ended, or none when it goes on past `limit`; it is killed then.
  static std::optional<int> EndOf(pid_t player, std::chrono::milliseconds limit = 20s) {
    int status = 0;
    for (auto waited = 0ms; waited < limit; waited += 20ms) {
      if (waitpid(player, &status, WNOHANG) == player) return status;
      std::this_thread::sleep_for(20ms);
    }
    kill(player, SIGKILL);
    waitpid(player, nullptr, 0);
    return std::nullopt;
  }

  std::string Out() const { return kiln::TryReadFile(folder / "out").value_or(""); }

  static inline std::unique_ptr<test::TempFolder> built_;
  test::TempFolder folder;
};

TEST_F(RunawayScript, ASignalStopsItWhereItLoopsAndThePlayerQuitsAsAfterAnySignal) {
  struct Case {
    const char* hang;
    int signal;
    const char* file;
    int line;
    int tracebackLine = line;  // where the traceback begins: the script's call into a coroutine that it resumes itself
  };
  const Case cases[] = {
      {"main routine", SIGTERM, "Assets/MainApp/LuaScripts/GameMain.lua.txt", kRoutineLoopLine},
      {"main update", SIGINT, "Assets/MainApp/LuaScripts/CommonMain.lua.txt", kUpdateLoopLine},
      {"main click", SIGTERM, "Assets/MainApp/LuaScripts/GameMain.lua.txt", kClickLoopLine},
      {"game routine", SIGINT, "Assets/Game/crate/LuaScripts/GameMain.lua.txt", kRoutineLoopLine},
      {"game update", SIGTERM, "Assets/Game/crate/LuaScripts/CommonMain.lua.txt", kUpdateLoopLine},
      {"game click", SIGINT, "Assets/Game/crate/LuaScripts/GameMain.lua.txt", kClickLoopLine},
      {"main wrap", SIGTERM, "Assets/MainApp/LuaScripts/CommonMain.lua.txt", kWrapLoopLine, kWrapCallLine},
      {"game wrap", SIGINT, "Assets/Game/crate/LuaScripts/CommonMain.lua.txt", kWrapLoopLine, kWrapCallLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hang);
    const pid_t player = StartLooping(c.hang);
    // SIGTERM as timeout sends it: to the process and at once to its group, which is the same request twice.
    kill(player, c.signal);
    if (c.signal == SIGTERM) kill(player, c.signal);
    const std::optional<int> status = EndOf(player);
    ASSERT_TRUE(status) << "it went on: " << Out();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const std::string out = Out();
    const std::string place = fmt::format("{}:{}: stopped by a signal", c.file, c.line);
    EXPECT_THAT(out, HasSubstr(place));
    // The traceback follows the message and names the same line.
    const size_t at = out.find(place);
    EXPECT_THAT(out.substr(at == std::string::npos ? 0 : at + place.size()),
                ContainsRegex(fmt::format("stack traceback:\n(\t\\[C\\]: in \\?\n)?\t{}:{}:", c.file, c.tracebackLine)))
        << out;
    const test::PlayerOutput run{.out = out};
    EXPECT_THAT(run.Printed(), Contains("main quits"));
  }
}

// A frame held up for seconds says where its script is, while the script goes on until it is stopped.
TEST_F(RunawayScript, AFrameThatRunsScriptsForLongSaysWhereTheyAre) {
  const pid_t player = StartLooping("game update");
  const auto warnings = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : kiln::Split(Out(), "\n")) {
      if (kiln::Contains(line, "A frame has been running")) lines.push_back(line);
    }
    return lines;
  };
  for (auto waited = 0ms; warnings().empty() && waited < 30s; waited += 50ms) std::this_thread::sleep_for(50ms);
  kill(player, SIGTERM);
  ASSERT_TRUE(EndOf(player)) << Out();
  ASSERT_THAT(warnings(), SizeIs(1)) << Out();
  EXPECT_THAT(warnings()[0], HasSubstr(fmt::format("more than {} s", kiln::ScriptWatch::kSlowFrameSeconds)));
  EXPECT_THAT(warnings()[0], HasSubstr(fmt::format("CommonMain.lua.txt:{}", kUpdateLoopLine)));
  EXPECT_THAT(Out(), HasSubstr("stopped by a signal"));
}

// A script that catches the stop and loops again cannot keep the player: the second signal ends it at once.
TEST_F(RunawayScript, ASecondSignalEndsItAtOnce) {
  const pid_t player = StartLooping("main caught");
  kill(player, SIGTERM);
  ASSERT_TRUE(test::AwaitPlayerLine(player, folder.Root(), "LUA: caught ")) << Out();
  // One sent at once after the first counts as the same; signals go on until one ends it.
  int status = 0;
  pid_t ended = 0;
  for (auto waited = 0ms; (ended = waitpid(player, &status, WNOHANG)) == 0 && waited < 20s; waited += 50ms) {
    kill(player, SIGTERM);
    std::this_thread::sleep_for(50ms);
  }
  if (ended == 0) {
    kill(player, SIGKILL);
    waitpid(player, nullptr, 0);
  }
  ASSERT_EQ(ended, player) << "it went on: " << Out();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_THAT(Out(), Not(HasSubstr("main quits"))) << "ended at once, without the quit";
}

}  // namespace
