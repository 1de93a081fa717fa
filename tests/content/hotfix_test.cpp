/*
 * Lays out hot fix tasks as files below `persistent/AssetBundle/background`, lets the manager
 * finish them, and checks the merged files, the commands run and the task list on disk. The saved
 * `_state` tells how far a task is: 1 waits to be unpacked, 2 is staged, 3 has its files in place,
 * 4 is finished. A test writes its files and the list first, then starts `CheckTaskFinished` and
 * steps frames until that routine is done.
 */
#include <nlohmann/json.hpp>

#include "content/hotfix/background_res_manager.h"
#include "kiln/reflect/json.h"
#include "kiln/system/text.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;
namespace fs = std::filesystem;

class HotFix : public test::EngineTest {
 protected:
  /// A task as the background run leaves it: staged, with its archive and what was unpacked from it.
  static std::string Staged(const std::string& fileName, const std::string& luaCmd) {
    // Doubled braces are literal ones for fmt. The command goes into the JSON as it stands, so it
    // must not hold quotes or backslashes.
    return fmt::format(R"({{"url": "https://fixes.test/{0}/", "fileName": "{0}", "luaCmd": "{1}", "_state": 2}})",
                       fileName, luaCmd);
  }

  void Stage(const std::string& fileName, const std::string& file, const std::string& text) {
    folder.Write("persistent/AssetBundle/background/" + fileName, "archive");
    // The unpacked files lie in a folder named after the archive, and their path below it is where
    // they belong under `persistent/AssetBundle`: `mainapp/mainapp/texts` ends up as
    // `persistent/AssetBundle/mainapp/mainapp/texts`.
    folder.Write("persistent/AssetBundle/background/unzipped/" + fileName + "/" + file, text);
  }

  void WriteTasks(const std::vector<std::string>& tasks) {
    folder.Write("persistent/AssetBundle/background/task_info.json",
                 fmt::format(R"({{"tasks": [{}]}})", Join(tasks, ",")));
  }

  /// Completes the staged tasks as the start-up does, and gives the texts that the runner was handed.
  std::vector<std::string> Complete() {
    std::vector<std::string> ran;
    BackgroundResManager::SetLuaExecutor([&](const std::string& text, const std::string&) { ran.push_back(text); });
    const Ref<BackgroundResManager> manager = BackgroundResManager::Instance();
    // The routine moves on with the engine's frames, so the commands run inside the `StepUntil`
    // below, not in this call.
    const RoutineHandle completion = manager->StartRoutine(BackgroundResManager::CheckTaskFinished());
    EXPECT_TRUE(StepUntil([&] { return completion->IsDone(); }));
    return ran;
  }

  /// The files below `dir`, by their paths from there.
  static std::vector<std::string> Tree(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), dir).string());
    }
    // A directory is walked in no fixed order, so the paths are sorted to be compared.
    std::ranges::sort(files);
    return files;
  }

  Json SavedTasks() {
    // Reads the file and not the manager's own list, because the file is what a start after a kill
    // has to go by.
    return ParseJson(ReadFile(folder / "persistent/AssetBundle/background/task_info.json"))["tasks"];
  }
};

TEST_F(HotFix, EveryStagedTaskIsMergedAndRunInOneStart) {
  Stage("one.zip", "mainapp/mainapp/texts", "fixed");
  Stage("two.zip", "paint/paint/art", "fixed too");
  // The three differ on purpose: one has files and a command, two has files but an empty command,
  // and three is listed as staged with nothing unpacked.
  WriteTasks({Staged("one.zip", "first()"), Staged("two.zip", ""), Staged("three.zip", "third()")});
  fs::remove_all(folder / "persistent/AssetBundle/background/unzipped/three.zip");

  // An empty command is not handed to the runner, and the command of a task whose files are
  // missing is held back.
  EXPECT_THAT(Complete(), ElementsAre("first()"));
  EXPECT_EQ(ReadFile(folder / "persistent/AssetBundle/mainapp/mainapp/texts"), "fixed");
  EXPECT_EQ(ReadFile(folder / "persistent/AssetBundle/paint/paint/art"), "fixed too");

  const Json saved = SavedTasks();
  ASSERT_EQ(saved.size(), 3);
  EXPECT_EQ(saved[0]["_state"], 4);
  EXPECT_EQ(saved[1]["_state"], 4);
  EXPECT_EQ(saved[2]["_state"], 1);  // nothing was unpacked for it: it goes back to be unpacked
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved[0].items()) keys.push_back(key);
  // The list is written with its full set of fields in this order, including those that the staged
  // text left out.
  EXPECT_THAT(keys, ElementsAre("url", "md5", "luaCmd", "fileName", "downloadedTime", "deployedTime", "_state"));
  for (const char* archive : {"one.zip", "two.zip", "three.zip"}) {
    EXPECT_FALSE(fs::exists(folder / "persistent/AssetBundle/background" / archive)) << archive;
  }
}

TEST_F(HotFix, ATaskIsAddedOncePerServerFolderAndANameFromOutsideStaysInside) {
  WriteTasks({Staged("../../../escape", "")});
  folder.Write("persistent/AssetBundle/escape", "kept");
  Complete();
  EXPECT_EQ(ReadFile(folder / "persistent/AssetBundle/escape"), "kept");
  EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("would lead out of")));

  // A task is known by its server folder. This address has the folder of the task saved above, and
  // `again.zip` and the bare `new/` have that of `fix.zip`, so of the four calls one adds a task.
  BackgroundResManager::AddTask("https://fixes.test/../../../escape/other.zip", "");
  BackgroundResManager::AddTask("https://fixes.test/new/fix.zip", "fix()");
  BackgroundResManager::AddTask("https://fixes.test/new/again.zip", "");
  BackgroundResManager::AddTask("https://fixes.test/new/", "");
  const BGDTasks& tasks = BackgroundResManager::Instance()->tasks;
  ASSERT_EQ(tasks.Count(), 2);
  EXPECT_EQ(tasks[1]->url, "https://fixes.test/new/");
  EXPECT_EQ(tasks[1]->fileName, "fix.zip");
  EXPECT_EQ(tasks[1]->luaCmd, "fix()");
}

TEST_F(HotFix, EachStepIsOnRecordAsItEndsSoAKillCostsAtMostTheCommandRunAgain) {
  // What a kill leaves, as the files show it, and what the next start does.
  struct Case {
    const char* when;
    int savedState;
    // `isUnzipped` brings the archive along, since `Stage` writes both, so `isArchived` makes a
    // difference just where nothing is unpacked. `isInPlace` puts the fixed file at its
    // destination beforehand.
    bool isUnzipped, isArchived, isInPlace;
    bool isRun = true;
    bool isDrafted = false;  ///< A draft of the list lies beside it.
  };
  // The rows follow the order of the steps: move the files, save state 3, remove the archive, run
  // the command, save state 4. Only in the last row is the command on record as done, so there it
  // must not run again.
  const Case cases[] = {
      {"staged", 2, true, true, false},
      {"killed while the files moved", 2, true, true, true},
      {"killed after the files moved, before the list said so", 2, false, true, true},
      {"killed before the command, or after it and before the list said so", 3, false, false, true},
      {"killed after the list said the files are in place, before the archive went", 3, false, true, true},
      {"killed while the list was saved once more after the command", 4, false, true, true, false, true},
  };
  const fs::path installed = folder / "persistent/AssetBundle/mainapp/mainapp/texts";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Gives the row a new engine before its files are laid out, so that it starts from the list on
    // disk.
    Restart();
    fs::remove_all(folder / "persistent/AssetBundle");
    if (c.isUnzipped) Stage("one.zip", "mainapp/mainapp/texts", "fixed");
    if (!c.isUnzipped && c.isArchived) folder.Write("persistent/AssetBundle/background/one.zip", "archive");
    if (c.isInPlace) folder.Write("persistent/AssetBundle/mainapp/mainapp/texts", "fixed");
    // The draft breaks off in the middle of its JSON. It must neither be taken for the list nor be
    // left lying at the end.
    if (c.isDrafted) folder.Write("persistent/AssetBundle/background/task_info.json.draft~", R"({"tasks": [)");
    // The raw string needs a delimiter of its own, because `fix()"` contains the two characters
    // that would end a plain one.
    WriteTasks({fmt::format(
        R"json({{"url": "https://fixes.test/one/", "fileName": "one.zip", "luaCmd": "fix()", "_state": {}}})json",
        c.savedState)});
    std::vector<Json> savedWhenRun;
    BackgroundResManager::SetLuaExecutor([&](const std::string&, const std::string&) {
      // Looks at the disk at the moment the command runs. State 3 must be saved by then: with 2 on
      // record, a kill during the command would have the files merged again.
      savedWhenRun.push_back(SavedTasks()[0]["_state"]);
      EXPECT_EQ(ReadFile(installed), "fixed");
    });
    const RoutineHandle completion =
        BackgroundResManager::Instance()->StartRoutine(BackgroundResManager::CheckTaskFinished());
    ASSERT_TRUE(StepUntil([&] { return completion->IsDone(); }));
    if (c.isRun) {
      EXPECT_THAT(savedWhenRun, ElementsAre(3)) << "the command runs once, when the list says the files are in place";
    } else {
      EXPECT_THAT(savedWhenRun, testing::IsEmpty());
    }
    EXPECT_EQ(SavedTasks()[0]["_state"], 4);
    EXPECT_EQ(ReadFile(installed), "fixed");
    // Nothing that the finished task leaves survives the start.
    EXPECT_THAT(Tree(folder / "persistent/AssetBundle/background"), ElementsAre("task_info.json"));
  }
}

}  // namespace
}  // namespace plumwick
