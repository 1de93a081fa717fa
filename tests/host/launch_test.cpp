/*
 * Runs the real start-up on a "Launch" object and watches how it ends: either the started-up hook
 * is raised, or the app is asked to exit. Before a run the tests lay out packs, staged hot fixes
 * and the launch template on disk, because start-up reads them from there. Afterwards they check
 * the order of the printed lines, the files moved into place and the logged errors.
 */
#include "core/settings/setting_reader.h"
#include "host/app/zn_application.h"
#include "host/launch/game_launch.h"
#include "host_fixture.h"
#include "kiln/system/application.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::Contains;
using testing::ElementsAre;

class Launch : public test::HostTest {
 protected:
  /// Until the start-up has ended, or, with `isStopping`, until it has asked the app to end.
  void StartUp(const std::vector<std::string>& packs = {"mainapp", "castle"}, bool isStopping = false) {
    // Only the named packs are built, so a test can leave one out to make the start fail.
    for (const std::string& pack : packs) {
      ::test::BuildPack(folder / "project", pack, 1, folder / "shipped/AssetBundle" / pack);
    }
    Settings().IsNeedHotFix = false;
    // The hook is in place before the components are added, as adding them is what sets the
    // start-up going.
    GetLaunchHooks().onStartedUp.Add(Owner(), [this] { isStartedUp = true; });
    const Ref<SceneObject> launch = SceneObject::Create("Launch");
    launch->AddComponent<ZNApplication>();
    launch->AddComponent<GameLaunch>();
    // A start that stops never raises the hook, so that case waits for the exit code instead.
    ASSERT_TRUE(StepUntil([&] { return isStopping ? Application::RequestedExitCode().has_value() : isStartedUp; }));
  }

  // A member rather than a local of StartUp, since the hook keeps writing to it after StartUp has
  // returned.
  bool isStartedUp = false;
};

TEST_F(Launch, CompletesTheStagedHotFixesBeforeTheLaunchTemplateBringsUpTheMainApp) {
  Write("MainApp/LuaScripts/Launch.lua.txt",
        ::test::ScriptedClass(R"lua(function Class:Awake() print("the launch template is up") end)lua"));
  Write("MainApp/Prefabs/GameLaunch.prefab", R"({"components": [{"type": "LuaBehaviourMain",
        "luaScript": {"asset": "Assets/MainApp/LuaScripts/Launch.lua.txt"}}]})");
  // The staging folder carries the archive's name, which must match "fileName" in the task list.
  // What lies below it keeps its path: mainapp/fixed.txt ends up as
  // persistent/AssetBundle/mainapp/fixed.txt.
  folder.Write("persistent/AssetBundle/background/unzipped/fix.zip/mainapp/fixed.txt", "fixed");
  folder.Write("persistent/AssetBundle/background/task_info.json",
               R"json({"tasks": [{"url": "https://fixes.test/1/", "fileName": "fix.zip", "_state": 2,
                                  "luaCmd": "print('the hot fix ran')"}]})json");
  StartUp();
  EXPECT_THAT(Printed(), ElementsAre("main started", "the hot fix ran", "the launch template is up"));
  EXPECT_TRUE(Settings().IsNeedHotFix);
  EXPECT_EQ(ResourcesManager::Get().LoadPattern->ResourcesLoadPatternEnum(), LoadPatternEnum::AssetBundle);
  EXPECT_EQ(ReadFile(folder / "persistent/AssetBundle/mainapp/fixed.txt"), "fixed");
  EXPECT_THAT(TakeErrors(), ElementsAre("SettingAsset中日志已开启，上线包请关闭！！"));
}

TEST_F(Launch, AHotFixWhoseCommandFailsIsNamedInItsError) {
  folder.Write("persistent/AssetBundle/background/unzipped/fix.zip/mainapp/fixed.txt", "fixed");
  folder.Write("persistent/AssetBundle/background/task_info.json",
               R"json({"tasks": [{"url": "https://fixes.test/7/", "fileName": "fix.zip", "_state": 2,
                                  "luaCmd": "print('unclosed'"}]})json");
  StartUp({"mainapp", "castle"}, true);
  // The broken command does not end the start. It goes on to look for the launch template, which
  // this test does not ship, and stops there with the second error.
  EXPECT_THAT(TakeErrors(),
              ElementsAre(testing::StartsWith("Vesk exception : the hot fix https://fixes.test/7/: "
                                              "luaCmd:1: ')' expected near <eof>"),
                          "the main app cannot run: it has no launch template Prefabs/GameLaunch.prefab"));
}

TEST_F(Launch, AMainAppThatCannotRunStopsTheStartWithTheReasonAndAnExitCodeThatSaysSo) {
  const struct {
    const char* what;
    std::vector<std::string> packs;
    const char* reason;
  } cases[] = {
      {"no launch template",
       {"mainapp"},
       "the main app cannot run: it has no launch template Prefabs/GameLaunch.prefab"},
      {"no main app's pack",
       {},
       "the main app cannot run: LoadMainManifestFailed: mainapp Can't load MainManifest file!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both the shipped packs and their installed copies have to go, or the case without packs
    // would find the mainapp pack of the case before it.
    std::filesystem::remove_all(folder / "shipped");
    std::filesystem::remove_all(folder / "persistent");
    StartUp(c.packs, true);
    EXPECT_EQ(Application::RequestedExitCode(), 1);
    EXPECT_FALSE(isStartedUp);
    EXPECT_THAT(TakeErrors(), Contains(c.reason));
    // Each case needs a new run, because an exit code still standing from the last one would end
    // the next wait at once.
    Restart();
  }
}

}  // namespace
}  // namespace plumwick
