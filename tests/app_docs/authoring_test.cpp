#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include "kiln/object/engine.h"
#include "kiln/system/files.h"
#include "kiln/system/text.h"
#include "support/http_server.h"
#include "support/temp_folder.h"

namespace {

using namespace testing;
namespace fs = std::filesystem;

/// A program of the build, or else one on the path, started with its output in a file.
class Program {
 public:
  /// `folder`, when given, is the one it runs in.
  Program(const std::string& name, std::vector<std::string> arguments, const fs::path& output,
          const fs::path& folder = {}) {
    const std::string ofTheBuild = kiln::ShareFolder() + "/../../bin/" + name;
    arguments.insert(arguments.begin(), fs::exists(ofTheBuild) ? ofTheBuild : name);
    std::vector<char*> argv;
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Mesa's drivers leave their allocations at exit; the app's own leaks are for the tests that run it in-process.
    std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  /// The exit code, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(std::exchange(pid_, -1), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Whether it has ended.
  bool HasEnded() {
    int status = 0;
    return pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != 0;
  }

  ~Program() {
    if (pid_ > 0 && !HasEnded()) kill(pid_, SIGKILL);
    Wait();
  }

 private:
  pid_t pid_ = -1;
};

/// The guide's example, as a reader would copy it from docs/authoring.md: each file that it shows, packed with its
/// commands, served from loopback and played by the player until `isDone` says that the log holds what it waits for.
class GuideExample {
 public:
  /// `edit` may change the files before they are packed, as an author's mistake would.
  explicit GuideExample(const std::function<void(GuideExample&)>& edit = {}) {
    // A file is named by its path, so "`Heart:Start()`:" before a block is not one.
    static const std::regex kFile("`([^`\n(]*[./][^`\n(]*)`:\n\n```[a-z]*\n([^`]*)```");
    for (auto file = std::sregex_iterator(guide.begin(), guide.end(), kFile); file != std::sregex_iterator(); ++file) {
      folder.Write((*file)[1].str(), (*file)[2].str());
      ++files;
    }
    fs::copy_file(kiln::ShareFolder() + "/resources/Art/Icons/heart.png",
                  folder.Write("hello/Assets/Game/hello/Art/heart.png", ""), fs::copy_options::overwrite_existing);
    if (edit) edit(*this);
  }

  /// Packs both packs and plays, by default headless and with fixed steps, until `isDone` or a failure; the log, as
  /// far as it got. `isDone` may be empty for a play that ends by itself.
  std::string Play(const std::function<bool(const std::string& log)>& isDone,
                   const std::vector<std::string>& options = {"--headless", "--fixed-step"}) {
    for (const auto& [pack, out] :
         {std::pair{"hello", "site/game/hello/1/AssetBundle"}, std::pair{"mainapp", "content/AssetBundle/mainapp"}}) {
      Program packing("plumwick-pack",
                      {"--name", pack, "--version", "1", "--project", (folder / "hello").string(), "--out",
                       (folder / out).string()},
                      folder / "pack.log");
      EXPECT_EQ(packing.Wait(), 0) << kiln::ReadFile(folder / "pack.log");
    }

    // The guide's server and settings, on a free port.
    server.On("/summary", {.body = kiln::ReadFile(folder / "site/summary")});
    server.ServeFolder("/game/hello/1/AssetBundle/", (folder / "site/game/hello/1/AssetBundle").string());
    folder.Write("settings.json",
                 kiln::ReplaceAll(kiln::ReadFile(folder / "settings.json"), "http://127.0.0.1:8765", server.Url()));

    const fs::path log = folder / "play.log";
    std::vector<std::string> arguments = {"--content", "content", "--data", "data", "--settings", "settings.json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Program player("plumwick", arguments, log, folder.Root());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto isSettled = [&] {
      const std::string played = kiln::TryReadFile(log).value_or("");
      return (isDone && isDone(played)) || kiln::Contains(played, "Exception: ");
    };
    while (!isSettled() && !player.HasEnded() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A moment more, for what a mistake might log after its first line.
    if (isDone) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return kiln::TryReadFile(log).value_or("");
  }

  /// Plays with the options of the guide's own headless command, with its taps: 600 frames in real time.
  std::string PlayAsTheGuideDoes() {
    static const std::regex kCommand("\nplumwick --content content --data data --settings settings.json ([^\n]*)\n");
    std::smatch command;
    EXPECT_TRUE(std::regex_search(guide, command, kCommand)) << "the guide runs the player headless no more";
    return Play({}, kiln::Split(command[1].str(), " "));
  }

  /// Puts `code` at the top of a function of the heart's script, indented as the function's body.
  void AddToHeart(const std::string& line, const std::string& code) {
    const std::string heart = "hello/Assets/Game/hello/LuaScripts/Heart.lua.txt";
    const std::string text = kiln::ReadFile(folder / heart);
    ASSERT_TRUE(kiln::Contains(text, line)) << line;
    std::string indented;
    for (const std::string& codeLine : kiln::Split(kiln::Trim(code), "\n")) indented += "  " + codeLine + "\n";
    folder.Write(heart, kiln::ReplaceAll(text, line, line + indented));
  }

  /// The `n`th block of code after `heading` in the guide.
  std::string BlockAfter(const std::string& heading, int n = 0) const {
    size_t at = guide.find(heading);
    EXPECT_NE(at, std::string::npos) << heading;
    for (int i = 0; at != std::string::npos; ++i) {
      const size_t opening = guide.find("\n```", at);
      const size_t start = guide.find('\n', opening + 1) + 1;
      const size_t closing = guide.find("\n```", start - 1);
      if (opening == std::string::npos || closing == std::string::npos) break;
      if (i == n) return guide.substr(start, closing + 1 - start);
      at = closing + 1;
    }
    ADD_FAILURE() << "no block " << n << " after " << heading;
    return "";
  }

  const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");

  test::TempFolder folder;
  test::HttpServer server;
  int files = 0;
};

/// The lines of a log that a script prints, in order.
std::vector<std::string> Printed(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& line : kiln::Split(log, "\n")) {
    if (line.starts_with("LUA: ")) lines.push_back(line);
  }
  return lines;
}

// The guide's game, packed, served and played with the guide's own headless command and taps: the scripts print
// what the guide's log shows, in its order, down to the quitted game's hearing of the main scene.
TEST(AuthoringGuide, ItsExampleGamePlaysAndQuitsAsItsLogShows) {
  GuideExample example;
  ASSERT_EQ(example.files, 13) << "the guide shows another number of files";
  const std::string played = example.PlayAsTheGuideDoes();
  const std::string shown = example.BlockAfter("tells the road");
  ASSERT_THAT(shown, HasSubstr("LUA: hello: sees the scene MainApp_MainScene"));
  EXPECT_EQ(Printed(played), Printed(shown)) << played;
  EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
  EXPECT_FALSE(example.server.Requests("/game/hello/1/AssetBundle/hello/scenes").empty());
  EXPECT_THAT(kiln::TryReadFile(example.folder / "hello.png").value_or(""), StartsWith("\x89PNG"));
}

// Every step of "Next steps" at once, each as the guide writes it, in the places that it names: the scene's values
// and sound, sounds by name, pictures by path, a panel on a canvas, the position of a tap and an event for the
// publisher.
TEST(AuthoringGuide, ItsNextStepsWorkAsWritten) {
  GuideExample example([](GuideExample& guide) {
    ASSERT_THAT(guide.guide, HasSubstr("resources/popup.ogg hello/Assets/Game/hello/Sounds/pop.ogg\n"));
    fs::copy_file(kiln::ShareFolder() + "/resources/popup.ogg",
                  guide.folder.Write("hello/Assets/Game/hello/Sounds/pop.ogg", ""),
                  fs::copy_options::overwrite_existing);
    const std::string scene = "hello/Assets/Game/hello/Scenes/Hello.scene";
    const std::string behaviour =
        R"({ "type": "LuaBehaviour", "luaScript": { "asset": "Assets/Game/hello/LuaScripts/Heart.lua.txt" } })";
    const std::string text = kiln::ReadFile(guide.folder / scene);
    ASSERT_TRUE(kiln::Contains(text, behaviour));
    const std::string withValues =
        kiln::ReplaceAll(text, behaviour, kiln::Trim(guide.BlockAfter("**Values from the scene.**")));
    guide.folder.Write(scene, kiln::ReplaceAll(withValues, "{ \"children\": [\n",
                                               "{ \"children\": [\n" + guide.BlockAfter("**A panel.**") + ",\n"));

    // Each at the top of Heart:Start(), so the last put there is the first to run.
    for (const auto& [heading, n] : std::vector<std::pair<std::string, int>>{{"**Events for the publisher.**", 0},
                                                                             {"**A panel.**", 1},
                                                                             {"**Pictures by path.**", 0},
                                                                             {"**A sound by name.**", 0},
                                                                             {"**Values from the scene.**", 2}}) {
      guide.AddToHeart("function Heart:Start()\n", guide.BlockAfter(heading, n));
    }
    guide.AddToHeart("    coroutine.yield()\n  end\n", guide.BlockAfter("**Taps.**"));
  });
  const std::string played = example.PlayAsTheGuideDoes();
  EXPECT_THAT(played, HasSubstr("LUA: hello: beats at 6.0\n"));
  EXPECT_THAT(played, ContainsRegex("LUA: hello: own pop\t[0-9]+\n"));
  EXPECT_THAT(played, ContainsRegex("LUA: hello: pictures of [0-9]+ and [0-9]+ pixels\n"));
  EXPECT_THAT(played, ContainsRegex("Warning: Assets/Game/hello/LuaScripts/Heart.lua.txt:[0-9]+: BrightfoldHelper is "
                                    "not ready"));
  EXPECT_THAT(played, HasSubstr("LUA: hello: tapped at (640, 360)\n"));
  EXPECT_THAT(played, HasSubstr("LUA: main app: sees the scene MainApp_MainScene\n"));
  EXPECT_THAT(played, Not(HasSubstr("not found audio clip")));
  EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
}

/// The lines of the log that are errors, exceptions or warnings and mention `what`.
std::vector<std::string> Complaints(const std::string& log, const std::string& what) {
  std::vector<std::string> lines;
  for (const std::string& line : kiln::Split(log, "\n")) {
    const bool isComplaint =
        line.starts_with("Error: ") || line.starts_with("Warning: ") || line.starts_with("Exception: ");
    if (isComplaint && kiln::Contains(line, what)) lines.push_back(line);
  }
  return lines;
}

// The mistakes whose lines the guide shows, each made on its example: each gives the line that the guide shows, naming
// the script by its asset path and the line, once, or every frame for a frame function, and the app goes on.
TEST(AuthoringGuide, ANewAuthorsTypicalMistakesGiveTheLinesThatTheGuideShows) {
  const std::string scripts = "hello/Assets/Game/hello/LuaScripts/";
  const std::string start = "function Heart:Start()\n";
  const struct {
    const char* mistake;
    std::string file;
    std::string from, to;  ///< Both empty: the file is left out.
    std::string complaint;
    std::string mentions;
    bool isEveryFrame = false;
  } mistakes[] = {
      {"a typo in GameMain.Start", scripts + "GameMain.lua.txt", "LoadSceneAsync", "LoadSceneAsinc",
       "Error: GameMain.Start() failed: Assets/Game/hello/LuaScripts/GameMain.lua.txt:5: attempt to call a nil value "
       "(field 'LoadSceneAsinc')",
       "LoadSceneAsinc"},
      {"an error in Update", scripts + "CommonMain.lua.txt", "unscaledDeltaTime) end",
       "unscaledDeltaTime) print(Time.frameCont + 1) end",
       "Error: luaUpdate err : Assets/Game/hello/LuaScripts/CommonMain.lua.txt:2: attempt to perform arithmetic on a "
       "nil value (field 'frameCont')",
       "frameCont", true},
      {"a misspelt global in a routine", scripts + "Heart.lua.txt", "Input.PointerWentUp", "Imput.PointerWentUp",
       "Exception: Assets/Game/hello/LuaScripts/Heart.lua.txt:16: attempt to index a nil value (global 'Imput')",
       "Imput"},
      {"a behaviour without return", scripts + "Heart.lua.txt", "return Heart", "",
       "Error: Assets/Game/hello/LuaScripts/Heart.lua.txt on \"Heart\" returns no class table", "Heart.lua.txt"},
      {"a misspelt picture", scripts + "Heart.lua.txt", start,
       start + "  self.picture = ResourcesManager.Load(\"Assets/Game/hello/Art/hart.png\")\n",
       "Warning: Assets/Game/hello/LuaScripts/Heart.lua.txt:10: ResourcesManager.Load found nothing at "
       "Assets/Game/hello/Art/hart.png",
       "hart.png"},
      {"a sound that is not there", scripts + "Heart.lua.txt", start, start + "  ZNSound2D.PlayEffect(\"plop\")\n",
       "Warning: Assets/Game/hello/LuaScripts/Heart.lua.txt:10: ZNSound2D: not found audio clip plop at Audio/plop",
       "plop"},
      {"an event before the tracker starts", scripts + "Heart.lua.txt", start,
       start + "  BrightfoldHelper.Track(\"levelStart\", {1})\n",
       "Warning: Assets/Game/hello/LuaScripts/Heart.lua.txt:10: BrightfoldHelper is not ready: the main app's scripts "
       "must call BrightfoldHelper.Init(appId, appKey) as the app starts. This event is not counted.",
       "BrightfoldHelper"},
      {"a game without its own GameMain", scripts + "GameMain.lua.txt", "", "",
       "Error: Load lua script error with all paths:Assets/Game/hello/LuaScripts/GameMain.lua.txt, "
       "Assets/Resources/LuaScripts/GameMain.lua, GameMain.lua.txt",
       "GameMain.lua.txt"},
  };
  for (const auto& made : mistakes) {
    SCOPED_TRACE(made.mistake);
    GuideExample example([&](GuideExample& guide) {
      const std::string shown = made.complaint.substr(0, made.complaint.find(" returns no class table"));
      ASSERT_THAT(guide.guide, HasSubstr(shown)) << "the guide shows this mistake's line no more";
      if (made.from.empty()) {
        fs::remove(guide.folder / made.file);
        return;
      }
      const std::string text = kiln::ReadFile(guide.folder / made.file);
      ASSERT_TRUE(kiln::Contains(text, made.from));
      guide.folder.Write(made.file, kiln::ReplaceAll(text, made.from, made.to));
    });
    const auto isDone = [&](const std::string& log) {
      return Complaints(log, made.mentions).size() >= (made.isEveryFrame ? 3u : 1u);
    };
    const std::string played = example.Play(isDone);
    const std::vector<std::string> complaints = Complaints(played, made.mentions);
    if (made.isEveryFrame) {
      EXPECT_THAT(complaints, AllOf(SizeIs(Gt(2)), Each(StartsWith(made.complaint)))) << played;
    } else {
      EXPECT_THAT(complaints, ElementsAre(StartsWith(made.complaint))) << played;
    }
    if (!made.complaint.starts_with("Exception: ")) {
      EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
    }
  }
}

// A behaviour's own function that fails is logged as the engine's exception, which the guide tells a reader to look
// for as well: one line that names the script and the line, and Lua's traceback.
TEST(AuthoringGuide, ABehavioursFailingStartIsOneExceptionLineWithItsTraceback) {
  const std::string complaint = "Exception: Assets/Game/hello/LuaScripts/Heart.lua.txt:10: There is no canvas";
  GuideExample example([&](GuideExample& guide) {
    ASSERT_THAT(guide.guide, AllOf(HasSubstr("`Exception:`"), HasSubstr(complaint)));
    const std::string heart = "hello/Assets/Game/hello/LuaScripts/Heart.lua.txt";
    guide.folder.Write(heart,
                       kiln::ReplaceAll(kiln::ReadFile(guide.folder / heart), "print(\"hello: the heart is up\")",
                                        "ShowNotifyManager.Show(nil, nil, nil, function() end)"));
  });
  const std::string played = example.Play([&](const std::string& log) { return kiln::Contains(log, complaint); });
  EXPECT_THAT(played, HasSubstr(complaint));
  EXPECT_THAT(played, ContainsRegex("There is no canvas to show a panel on\nstack traceback:\n"));
  EXPECT_EQ(kiln::Split(played, "There is no canvas").size(), 2u) << "once";
}

// The guide's camera is the main camera, as it says a scene's camera must be for taps on colliders: a heart that is
// given a collider and a touch trigger hears the guide's tap on it.
TEST(AuthoringGuide, ItsTapReachesACollidersTriggerThroughItsMainCamera) {
  GuideExample example([](GuideExample& guide) {
    ASSERT_THAT(guide.guide, HasSubstr("a collider is never tapped"));
    const std::string scene = "hello/Assets/Game/hello/Scenes/Hello.scene";
    const std::string behaviour = R"({ "type": "LuaBehaviour",)";
    guide.folder.Write(scene,
                       kiln::ReplaceAll(kiln::ReadFile(guide.folder / scene), behaviour,
                                        R"({ "type": "TouchEventTrigger" }, { "type": "BoxCollider" },)" + behaviour));
    guide.AddToHeart("function Heart:Start()\n",
                     "this.sceneObject:GetComponent(TouchEventTrigger).onClick = function() print(\"hello: touched\") "
                     "end");
  });
  const std::string played = example.PlayAsTheGuideDoes();
  EXPECT_THAT(played, HasSubstr("LUA: hello: touched\n"));
  EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
}

// The guide's commands for luacheck, run as written in the folder of its example: its scripts, using the values of its
// scene, pass with its declarations, and a misspelt global is caught before anything is packed.
TEST(AuthoringGuide, ItsLuacheckCommandsPassItsScriptsAndCatchAMisspeltGlobal) {
  GuideExample example([](GuideExample& guide) {
    guide.AddToHeart("function Heart:Start()\n", guide.BlockAfter("**Values from the scene.**", 2));
  });
  const std::string commands = example.BlockAfter("which luacheck skips in a folder unless told");
  ASSERT_THAT(commands, HasSubstr("--luacheck-config"));
  const auto check = [&] {
    std::vector<int> codes;
    for (const std::string& command : kiln::Split(kiln::Trim(commands), "\n")) {
      std::vector<std::string> words = kiln::Split(kiln::ReplaceAll(command, "'", ""), " ");
      const std::string name = words.front();
      words.erase(words.begin());
      Program program(name, words, example.folder / "check.log", example.folder.Root());
      codes.push_back(program.Wait());
    }
    return codes;
  };
  EXPECT_THAT(check(), ElementsAre(0, 0)) << kiln::ReadFile(example.folder / "check.log");
  EXPECT_THAT(kiln::ReadFile(example.folder / "check.log"), HasSubstr("in 6 files"));

  const std::string heart = "hello/Assets/Game/hello/LuaScripts/Heart.lua.txt";
  example.folder.Write(heart, kiln::ReplaceAll(kiln::ReadFile(example.folder / heart), "Input.", "Imput."));
  EXPECT_THAT(check(), ElementsAre(0, 1));
  EXPECT_THAT(kiln::ReadFile(example.folder / "check.log"),
              ContainsRegex(R"(Heart\.lua\.txt:[0-9]+:[0-9]+: accessing undefined variable [^\n]*Imput)"));
}

}  // namespace
