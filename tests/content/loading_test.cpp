/*
 * Loads assets, text files and scenes through the two resource managers, over a shipped main app
 * and the game `paint`. The fixture adds its files to the project, ships both packs again, chooses
 * the bundle patterns and launches the main app. Tests that need the game then call `PlayPaint`,
 * which names the game's folder, launches its pack and waits for it. The checks cover where an
 * asset is taken from, when a scene's callback comes, and that scripts and C++ share the same
 * managers.
 */
#include "content/loading/coroutine_executor.h"
#include "content/loading/resources_manager.h"
#include "content/loading/scene_resources_manager.h"
#include "kiln/assets/scenes.h"
#include "kiln/system/text.h"
#include "pack_fixture.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::Contains;
using testing::ElementsAre;

class Loading : public Packs {
 protected:
  Loading() {
    folder.Write("resources/Notes/tip.txt", "built in");
    Restart();  // so that the built-in resources include it
    Write("MainApp/Art/shared.txt", "the main app's");
    Write("MainApp/Scenes/MainApp_Menu.scene", R"({"children": [{"name": "Menu"}]})");
    Write("Game/paint/Scenes/Easel.scene", R"({"children": [{"name": "Easel"}]})");
    // The base class has already shipped both packs, but without the files just written. They have
    // to be built again before the launch, which installs what is shipped at that moment.
    Ship("mainapp", 1);
    Ship("paint", 1);
    ResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    SceneResourcesManager::Get().LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    LaunchMainApp();
  }

  void PlayPaint() {
    // The name is given with a capital on purpose: the manager turns it into `paint`, as the
    // folder that the first test reads back shows.
    ResourcesManager::SetGameFolderName("Paint");
    AssetBundleSubGameManager::Instance()->Launch("paint");
    Settle(AssetBundleSubGameManager::Instance());
  }
};

TEST_F(Loading, AGamesAssetThatItsPackLacksComesFromTheSamePlaceInTheMainApp) {
  // Before a game is named its folder is empty, which leaves two slashes in a row.
  EXPECT_EQ(ResourcesManager::Get().SUBGAME_RESOURCES_DIRECTORY, "Assets/Game//");
  PlayPaint();
  EXPECT_EQ(Eval("return ResourcesManager.GAME_FOLDER, ResourcesManager.SUBGAME_RESOURCES_DIRECTORY"),
            "paint,Assets/Game/paint/");
  EXPECT_EQ(ResourcesManager::Load<TextAsset>("Assets/Game/paint/Art/brush.txt")->text, "brush");
  // The game's pack has no such file, so `Assets/Game/paint/Art/shared.txt` is looked up again as
  // `Assets/MainApp/Art/shared.txt`.
  EXPECT_EQ(ResourcesManager::Load<TextAsset>("Assets/Game/paint/Art/shared.txt")->text, "the main app's");
  EXPECT_THAT(Logged(), Contains("Subapp res loading from main: Assets/Game/paint/Art/shared.txt"));
  EXPECT_EQ(Eval("return ResourcesManager.LoadByRelativePath('Art/brush.txt').text"), "brush");
  EXPECT_EQ(Eval("return ResourcesManager.LoadMainAppResource('Texts/hello.txt').text"), "hello");
  EXPECT_FALSE(ResourcesManager::Load<TextAsset>("Assets/Game/paint/Art/nowhere.txt"));
  TakeErrors();
}

TEST_F(Loading, AScriptsLoadTurnsToTheMainAppWheneverTheGamesPackCannotGiveTheAsset) {
  Write("Game/paint/Art/shared.txt", "the game's");
  Ship("paint", 1);
  PlayPaint();
  // The bundle goes after the launch, which would otherwise notice the loss, and from both
  // folders, so that there is no copy to mend it from.
  for (const char* root : {"persistent", "shipped"})
    std::filesystem::remove(folder / root / "AssetBundle/paint/paint/art");

  // The game's pack lists the asset, so a load from C++ gives up; one from a script asks the main app all the same.
  EXPECT_FALSE(ResourcesManager::Load<TextAsset>("Assets/Game/paint/Art/shared.txt"));
  EXPECT_EQ(Eval("return ResourcesManager.Load(TextAsset, 'Assets/Game/paint/Art/shared.txt').text"), "the main app's");
  EXPECT_THAT(Logged(), Contains("Subapp res loading from main: Assets/Game/paint/Art/shared.txt"));
  TakeErrors();
}

TEST_F(Loading, ATextFileIsReadAsItsByteOrderMarkSays) {
  const std::string text = "画 é🎨";
  // Writes the text as UTF-16 without a mark, in the byte order asked for: 画 is 0x753B, so its
  // bytes are 75 3B or 3B 75. 🎨 lies beyond 16 bits and gives two units.
  const auto units = [&](bool isBigEndian) {
    std::string bytes;
    for (const char16_t unit : ToUtf16(text)) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += isBigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"plain", text},
               {"utf-8", "\xEF\xBB\xBF" + text},
               {"utf-16le", "\xFF\xFE" + units(false)},
               {"utf-16be", "\xFE\xFF" + units(true)}};
  for (const auto& [name, bytes] : cases) {
    folder.Write(name, bytes);
    // The text comes back without its mark, whereas the bytes on the next line keep it.
    EXPECT_EQ(ResourcesManager::LoadTextFile(folder / name), text) << name;
    EXPECT_EQ(ResourcesManager::LoadByteFile(folder / name), bytes) << name;
  }
  // A missing file and an empty path both give nil to the script and raise no error in it.
  EXPECT_EQ(Eval(fmt::format("return ResourcesManager.LoadTextFile('{}'), ResourcesManager.LoadTextFile('')",
                             (folder / "missing").string())),
            "nil,nil");
}

TEST_F(Loading, ThePatternSaysWhereToLookAndBuiltInResourcesGoByTheirProjectPath) {
  EXPECT_EQ(ResourcesManager::LoadResources<TextAsset>("Assets/Resources/Notes/tip.txt")->text, "built in");
  // `Load` goes by the pattern, and the one for bundles does not find a built-in file.
  // `LoadResources` above finds it whatever the pattern is.
  EXPECT_FALSE(ResourcesManager::Load<TextAsset>("Assets/Resources/Notes/tip.txt"));
  ResourcesManager::Get().LoadPattern = std::make_shared<DefaultLoadPattern>();
  EXPECT_EQ(ResourcesManager::Load<TextAsset>("Assets/Resources/Notes/tip.txt")->text, "built in");
  // The script sets the same pattern that C++ uses, so the load below fails although the main
  // app's bundles hold that text.
  Eval("ResourcesManager.LoadPattern = StreamingResourcesLoadPattern()");
  EXPECT_FALSE(ResourcesManager::Load<TextAsset>("Assets/MainApp/Texts/hello.txt"));
  EXPECT_EQ(ResourcesManager::LoadResources<TextAsset>("Assets/Resources/Notes/tip.txt")->text, "built in");
  TakeErrors();
}

TEST_F(Loading, AScenesNameChoosesItsPackAndItsCallbackComesOnceItIsLoaded) {
  PlayPaint();
  std::vector<std::string> loaded;
  // Notes the active scene at the moment of the callback, so a callback that came before the
  // switch would show the old scene's name.
  const auto note = [&](const std::string& name) { loaded.push_back(name + " in " + Scenes::Active()->Name()); };
  // The main app's scene is found while the game is being played, and `Easel` after it comes from
  // the game's pack.
  EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync("MainApp_Menu", note, LoadSceneMode::kSingle));
  EXPECT_TRUE(StepUntil([&] { return !loaded.empty(); }));
  EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync("Easel", note, LoadSceneMode::kSingle));
  EXPECT_TRUE(StepUntil([&] { return loaded.size() == 2; }));
  EXPECT_THAT(loaded, ElementsAre("MainApp_Menu in MainApp_Menu", "Easel in Easel"));
  // The object that waited for the load is gone one frame after its callback, so finished loads
  // leave nothing in the scene.
  Step();
  EXPECT_FALSE(SceneObject::FindOfType<CoroutineExecutor>());

  EXPECT_FALSE(SceneResourcesManager::LoadSceneAsync("Missing", note, LoadSceneMode::kSingle));
  TakeErrors();
}

TEST_F(Loading, AnExecutorThatAScriptAddsOutlivesTheSceneSwitchThatItWaitsFor) {
  // The executor sits on an object of the scene that a single-mode load replaces. If it went with
  // that scene, the function would not run and `done` would stay nil.
  Eval(R"(
    local executor = SceneObject("Waiting"):AddComponent(CoroutineExecutor)
    executor:Do(SceneResourcesManager.LoadSceneAsync("MainApp_Menu", LoadSceneMode.Single), function() done = true end))");
  EXPECT_TRUE(StepUntil([&] { return Eval("return done") == "true"; }));
  EXPECT_EQ(Scenes::Active()->Name(), "MainApp_Menu");
  EXPECT_EQ(Scenes::Active()->Name(), "MainApp_Menu");
}

}  // namespace
}  // namespace plumwick
