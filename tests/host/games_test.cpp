/*
 * Takes the castle game through start, play, quit and restart, then checks the download addresses
 * and the script-side look-ups that go with starting a game. Starting and quitting are
 * asynchronous, so the helpers step the engine until a callback or the active scene shows that the
 * change is over. Most evidence comes out of Lua: scripts print lines, and the tests compare them
 * with the expected ones. Packs must be shipped before a game is started.
 */
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/packs/common.h"
#include "host/catalogue/summary_model.h"
#include "host/games/game_common_manager.h"
#include "host/games/game_manager.h"
#include "host/lua/lua_manager.h"
#include "host/lua/lua_manager_main.h"
#include "host_fixture.h"
#include "kiln/assets/scenes.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

class Games : public test::HostTest {
 protected:
  /// Starts the game and waits for the event that ends the start.
  void Play(const std::string& game) {
    // The handler is added before StartGame, so an event raised during that call is not missed.
    // The event also comes when the start fails, which is why Play("nowhere") returns.
    bool isStarted = false;
    GameManager::Instance()->onStartGameCallback.Add(Owner(), [&] { isStarted = true; });
    GameManager::Instance()->StartGame(game);
    ASSERT_TRUE(StepUntil([&] { return isStarted; }));
    // The handler writes to a local variable by reference, so it has to be gone before this frame
    // ends and another start raises the event.
    GameManager::Instance()->onStartGameCallback.Clear();
  }

  void Quit() {
    GameCommonManager::Instance()->QuitGame();
    // A failed ASSERT here only returns from the helper, and the calling test goes on.
    ASSERT_TRUE(StepUntil([&] { return Scenes::Active()->Name() == "MainApp_MainScene"; }));
    Step();
  }

  std::string InGame(const std::string& expression) {
    // tostring lets nil and numbers print alike, and the "= " mark sets the answer apart from the
    // scripts' own lines: a counter at 3 comes back as "= 3".
    LuaManager::Instance()->SafeDoString("print('= ' .. tostring(" + expression + "))", true);
    return Printed().back();
  }
};

TEST_F(Games, QuittingAndStartingAGameAgainGivesItAFreshEnvironment) {
  ShipAndStart();
  LuaManagerMain::Instance();
  // The pack is shipped as "castle"; that its scene Keep loads below shows that the capital still
  // reaches it.
  Play("Castle");
  Step(3);
  EXPECT_NE(InGame("updates"), "= 0");
  SceneResourcesManager::LoadSceneAsync("Keep", LoadSceneMode::kSingle);
  ASSERT_TRUE(StepUntil([] { return static_cast<bool>(SceneObject::Find("_PMLibrarySubGameKiln_")); }));

  Quit();
  EXPECT_FALSE(SceneObject::Find("_PMLibrarySubGameKiln_"));
  EXPECT_EQ(LuaManager::Instance()->CurrentGameFolder(), "");
  // Quitting clears the game folder but leaves the Lua environment running, so the counter still
  // climbs during the next two steps.
  const std::string updatesAfterQuit = InGame("updates");
  Step(2);
  EXPECT_NE(InGame("updates"), updatesAfterQuit) << "the quitted game's environment goes on ticking";

  Play("castle");
  Play("castle");
  // GameMain adds one to whatever "starts" already holds. A reused environment would count on to 2
  // or more, so 1 means that the globals began empty.
  EXPECT_EQ(InGame("starts"), "= 1");
  EXPECT_THAT(Printed(), IsSupersetOf({"main started", "castle started 1", "castle sees Keep", "main sees Keep",
                                       "castle sees MainApp_MainScene", "main sees MainApp_MainScene"}));
}

TEST_F(Games, AGameThatQuitsAndStartsItselfFromItsOwnScriptIsSafe) {
  // The preference outlives the environment and is set before the restart, so the new
  // environment's Update returns at its first line. Without it each new environment would restart
  // the game again.
  Write("Game/castle/LuaScripts/CommonMain.lua.txt", R"(
function Update()
  if Preferences.GetInt("restarted", 0) == 1 then return end
  Preferences.SetInt("restarted", 1)
  GameCommonManager.Instance:QuitGame()
  GameManager.Instance:StartGame("castle")
  collectgarbage()
  print("the old environment finishes its call")
end)");
  ShipAndStart();
  Play("castle");
  Step(5);
  // The second "castle started 1" precedes the old script's last line, so StartGame brings up the
  // new environment inside the old one's call. The old function must survive that and the garbage
  // collection.
  EXPECT_THAT(Printed(), ElementsAre("castle started 1", "castle started 1", "the old environment finishes its call",
                                     "castle sees MainApp_MainScene"));
}

TEST_F(Games, AGameStartsOnlyOnceItsPackIsSettledAndTheDownloadRuleNamesItsFolder) {
  ShipAndStart();
  Play("nowhere");
  EXPECT_TRUE(AssetBundleSubGameManager::Instance()->IsFailed());
  EXPECT_THAT(Printed(), IsEmpty()) << "a game without a pack runs none of the main app's entry modules";
  EXPECT_THAT(TakeErrors(), IsSupersetOf({"nowhere  assetbundle manager Launch Fail!",
                                          "Load lua script error with all paths:Assets/Game/nowhere/LuaScripts/"
                                          "CommonMain.lua.txt, Assets/Resources/LuaScripts/CommonMain.lua, "
                                          "CommonMain.lua.txt",
                                          "Load lua script error with all paths:Assets/Game/nowhere/LuaScripts/"
                                          "GameMain.lua.txt, Assets/Resources/LuaScripts/GameMain.lua, "
                                          "GameMain.lua.txt"}));

  EXPECT_EQ(GameManager::CalcAssetBundleDownloadURLBySubGame("https://packs.test", "castle"),
            "https://packs.test/game/castle/0/AssetBundle/");
  // Only castle has a version of its own. Any other game gets nullopt and falls back to the main
  // app's version, so tower's address holds 3 while castle's holds 12.
  GetSummaryVersions().versionOf = [](const std::string& game) {
    return game == "castle" ? std::optional<int64_t>(12) : std::nullopt;
  };
  GetSummaryVersions().mainAppVersion = [] { return std::optional<int64_t>(3); };
  // A base address with a closing slash gives the same form as one without: no slash is doubled.
  EXPECT_EQ(Common::GetAssetBundleDownloadURLBySubGameFunc()("https://packs.test/", "castle"),
            "https://packs.test/game/castle/12/AssetBundle/");
  EXPECT_EQ(GameManager::CalcAssetBundleDownloadURLBySubGame("https://packs.test/", "tower"),
            "https://packs.test/game/tower/3/AssetBundle/");
  EXPECT_EQ(GameManager::CalcAssetBundleDownloadURLBySubGame("", "castle"), "");
}

TEST_F(Games, ScriptsLookAGameUpInTheirCatalogueAndInTheSummary) {
  // Without a catalogue or a summary these two look-ups give nil, while GetAppResInfo raises an
  // error that scripts must expect.
  EXPECT_EQ(Eval("return GameManager.Instance:GetGameStateInfo('castle'), GameManager.SummaryInfo"), "nil,nil");
  EXPECT_THAT(ErrorOf("GameManager.Instance:GetAppResInfo('castle')"), testing::HasSubstr("no app summary"));

  ASSERT_TRUE(SummaryModel::HandleJson(R"({"gameconfig": {"castle": {"version": 12}}})"));
  Eval(R"(
local castle = GameStateInfo()
castle.gameName = "castle"
local catalogue = LocalGameStateInfo.Instance
catalogue.mLocalGameStateInfo["castle"] = castle
GameManager.Instance.localGameStateInfo = catalogue)");
  EXPECT_EQ(Eval("return GameManager.Instance:GetGameStateInfo('castle').gameName, "
                 "GameManager.Instance:GetGameStateInfo('tower')"),
            "castle,nil");
  EXPECT_EQ(Eval("return GameManager.Instance:GetAppResInfo('castle').version, GameManager.SummaryInfo.appver"), "12,");
  EXPECT_THAT(ErrorOf("GameManager.Instance:GetAppResInfo('tower')"), testing::HasSubstr("has no game tower"));
  TakeErrors();
}

}  // namespace
}  // namespace plumwick
