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

/// A program of the build, started with its output in a file.
class Program {
 public:
  Program(const std::string& name, std::vector<std::string> arguments, const fs::path& output) {
    arguments.insert(arguments.begin(), kiln::ShareFolder() + "/../../bin/" + name);
    std::vector<char*> argv;
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Mesa's drivers leave their allocations at exit; the app's own leaks are for the tests that run it in-process.
    std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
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
  explicit GuideExample(const std::function<void(const test::TempFolder&)>& edit = {}) {
    const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");
    static const std::regex kFile("`([^`\n]+)`:\n\n```[a-z]*\n([^`]*)```");
    for (auto file = std::sregex_iterator(guide.begin(), guide.end(), kFile); file != std::sregex_iterator(); ++file) {
      folder.Write((*file)[1].str(), (*file)[2].str());
      ++files;
    }
    fs::copy_file(kiln::ShareFolder() + "/resources/Art/Icons/heart.png",
                  folder.Write("hello/Assets/Game/hello/Art/heart.png", ""), fs::copy_options::overwrite_existing);
    if (edit) edit(folder);
  }

  /// Packs both packs and plays; the log, as far as it got.
  std::string Play(const std::function<bool(const std::string& log)>& isDone) {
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
    Program player("plumwick",
                   {"--content", (folder / "content").string(), "--data", (folder / "data").string(), "--settings",
                    (folder / "settings.json").string(), "--headless", "--fixed-step"},
                   log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto isSettled = [&] {
      const std::string played = kiln::TryReadFile(log).value_or("");
      return isDone(played) || kiln::Contains(played, "Exception: ");
    };
    while (!isSettled() && !player.HasEnded() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A moment more, for what a mistake might log after its first line.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return kiln::TryReadFile(log).value_or("");
  }

  test::TempFolder folder;
  test::HttpServer server;
  int files = 0;
};

// It plays until a tap; what matters is that the heart comes up, or that a script fails on the way.
TEST(AuthoringGuide, ItsExampleGamePacksDownloadsAndStarts) {
  GuideExample example;
  ASSERT_EQ(example.files, 11) << "the guide shows another number of files";
  const std::string played =
      example.Play([](const std::string& log) { return kiln::Contains(log, "LUA: hello: the heart is up"); });
  EXPECT_THAT(played, HasSubstr("LUA: main app: starts hello\n"));
  EXPECT_THAT(played, HasSubstr("LUA: hello: the heart is up\n"));
  EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
  EXPECT_FALSE(example.server.Requests("/game/hello/1/AssetBundle/hello/scenes").empty());
}

// The guide's step on sounds, as a reader tries it: the game's own sound plays by name once the prefix points at its
// folder, and the name alone, under the built-in prefix, warns with the path that it tried.
TEST(AuthoringGuide, ItsSoundStepPlaysTheGamesOwnSoundByName) {
  const std::string prefix = R"(ZNSound2D.audioClipPathPrefix = "Assets/Game/hello/Sounds/")";
  const std::string play = R"(ZNSound2D.PlayEffect("pop.ogg"))";
  const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");
  ASSERT_THAT(guide, AllOf(HasSubstr(prefix), HasSubstr(play)));
  GuideExample example([&](const test::TempFolder& folder) {
    fs::copy_file(kiln::ShareFolder() + "/resources/popup.ogg",
                  folder.Write("hello/Assets/Game/hello/Sounds/pop.ogg", ""), fs::copy_options::overwrite_existing);
    const std::string heart = "hello/Assets/Game/hello/LuaScripts/Heart.lua.txt";
    folder.Write(
        heart, kiln::ReplaceAll(kiln::ReadFile(folder / heart), "function Heart:Start()\n",
                                fmt::format("function Heart:Start()\n  print('by name', ZNSound2D.PlayEffect('pop'))\n"
                                            "  {}\n  print('own', {})\n",
                                            prefix, play)));
  });
  const std::string played = example.Play([](const std::string& log) { return kiln::Contains(log, "LUA: own"); });
  EXPECT_THAT(played, HasSubstr("Warning: ZNSound2D: not found audio clip pop at Audio/pop\n"));
  EXPECT_THAT(played, HasSubstr("LUA: by name\t-1\n"));
  EXPECT_THAT(played, ContainsRegex("LUA: own\t[0-9]+\n"));
  EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
}

/// The lines of the log that are errors or warnings and mention `what`.
std::vector<std::string> Complaints(const std::string& log, const std::string& what) {
  std::vector<std::string> lines;
  for (const std::string& line : kiln::Split(log, "\n")) {
    const bool isComplaint = line.starts_with("Error: ") || line.starts_with("Warning: ");
    if (isComplaint && kiln::Contains(line, what)) lines.push_back(line);
  }
  return lines;
}

// Three mistakes that a new author makes on the guide's example: each gives one error or warning line that says what
// went wrong and where, and the app goes on.
TEST(AuthoringGuide, ANewAuthorsTypicalMistakesEachPutOneClearLineInTheLog) {
  const std::string scripts = "hello/Assets/Game/hello/LuaScripts/";
  const struct {
    const char* mistake;
    std::string file;
    std::string from, to;
    std::string complaint;
    std::string mentions;
  } mistakes[] = {
      {"a typo in GameMain.Start", scripts + "GameMain.lua.txt", "LoadSceneAsync", "LoadSceneAsinc",
       "Error: GameMain.Start() failed: GameMain.lua.txt:5: attempt to call a nil value (field 'LoadSceneAsinc')",
       "LoadSceneAsinc"},
      {"a behaviour without return", scripts + "Heart.lua.txt", "return Heart", "",
       "Error: Assets/Game/hello/LuaScripts/Heart.lua.txt on \"Heart\" returns no class table", "Heart.lua.txt"},
      {"a missing picture", scripts + "Heart.lua.txt", "function Heart:Start()\n",
       "function Heart:Start()\n  self.picture = ResourcesManager.Load(\"Assets/Game/hello/Art/hart.png\")\n",
       "Warning: ResourcesManager.Load found nothing at Assets/Game/hello/Art/hart.png", "hart.png"},
  };
  for (const auto& made : mistakes) {
    SCOPED_TRACE(made.mistake);
    GuideExample example([&](const test::TempFolder& folder) {
      const std::string text = kiln::ReadFile(folder / made.file);
      ASSERT_TRUE(kiln::Contains(text, made.from));
      folder.Write(made.file, kiln::ReplaceAll(text, made.from, made.to));
    });
    const std::string played =
        example.Play([&](const std::string& log) { return kiln::Contains(log, made.complaint); });
    EXPECT_THAT(Complaints(played, made.mentions), ElementsAre(StartsWith(made.complaint))) << played;
    EXPECT_THAT(played, Not(HasSubstr("Exception: ")));
  }
}

// A behaviour's own function that fails is logged as the engine's exception, which the guide tells a reader to look
// for as well: one line that names the script and the line, and Lua's traceback.
TEST(AuthoringGuide, ABehavioursFailingStartIsOneExceptionLineWithItsTraceback) {
  const std::string complaint = "Exception: Assets/Game/hello/LuaScripts/Heart.lua.txt:10: There is no canvas";
  const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");
  ASSERT_THAT(guide, AllOf(HasSubstr("`Exception:`"), HasSubstr(complaint)));
  GuideExample example([](const test::TempFolder& folder) {
    const std::string heart = "hello/Assets/Game/hello/LuaScripts/Heart.lua.txt";
    folder.Write(heart, kiln::ReplaceAll(kiln::ReadFile(folder / heart), "print(\"hello: the heart is up\")",
                                         "ShowNotifyManager.Show(nil, nil, nil, function() end)"));
  });
  const std::string played = example.Play([&](const std::string& log) { return kiln::Contains(log, complaint); });
  EXPECT_THAT(played, HasSubstr(complaint));
  EXPECT_THAT(played, ContainsRegex("There is no canvas to show a panel on\nstack traceback:\n"));
  EXPECT_EQ(kiln::Split(played, "There is no canvas").size(), 2u) << "once";
}

}  // namespace
