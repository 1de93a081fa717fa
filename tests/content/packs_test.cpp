/*
 * Launches shipped packs and checks what ends up in the persistent folder, which version wins, how
 * damage is mended and which names and manifests are refused. `Ship` changes just the shipped
 * folder; the installed copy follows at a launch, so a test that plays an app update ships, calls
 * `Restart` and launches again. `Settle` steps frames until a preparation has ended, in success or
 * failure, so the outcome is read after it from `IsReady` or `ErrorCode`. `Installed` and
 * `Shipped` compare whole folders by name and content.
 */
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/hotfix/background_res_manager.h"
#include "content/packs/common.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"
#include "pack_fixture.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
namespace fs = std::filesystem;

TEST_F(Packs, TheFirstStartInstallsEveryBundleOfTheShippedPackAndLoadsFromIt) {
  const Ref<AssetBundleManager> main = LaunchMainApp();
  ASSERT_TRUE(main->IsReady);
  EXPECT_EQ(Installed("mainapp"), Shipped("mainapp"));
  // Two notes outlast the start: that the copy was completed, and which app version it came from.
  // The tests for updates below rely on the second.
  EXPECT_EQ(Preferences::GetInt("mainapp_CopyAllInitialFiles_IsFinished"), 1);
  EXPECT_EQ(Preferences::GetString("Copied_Version_mainapp"), "1.0.0");
  // The file was written as `hello.txt`, so an asset is found whatever the case of its path.
  EXPECT_EQ(main->LoadAsset<TextAsset>("Assets/MainApp/Texts/Hello.txt")->text, "hello");
}

TEST_F(Packs, AFirstStartStoppedAtAnyFrameEndsWithAWholePackAtTheNext) {
  LaunchMainApp();
  // The length of a whole first start bounds the loop, which thus cuts the installation off after
  // 0, 1, 2 and so on frames up to its end.
  const int framesToInstall = Time::FrameCount();
  for (int frames = 0; frames <= framesToInstall; ++frames) {
    SCOPED_TRACE(fmt::format("stopped after {} frames", frames));
    // The engine stops before its folder is removed, so that nothing is still writing there.
    Stop();
    fs::remove_all(folder / "persistent");
    fs::create_directory(folder / "persistent");
    Restart();
    // Asking for the instance is what starts the preparation. It runs for the given number of
    // frames, and the restart below cuts it off.
    AssetBundleManager::Instance();
    Step(frames);
    Restart();
    ASSERT_TRUE(LaunchMainApp()->IsReady);
    EXPECT_EQ(Installed("mainapp"), Shipped("mainapp"));
  }
}

TEST_F(Packs, AnUpdatedAppInstallsAndLoadsTheBundlesOfItsNewPack) {
  LaunchMainApp();
  // A new folder makes a bundle that the installed pack has never had, so replacing the known
  // files would not be enough.
  Write("MainApp/Extra/news.txt", "news");
  Ship("mainapp", 2);
  Restart();
  const Ref<AssetBundleManager> main = LaunchMainApp();
  EXPECT_EQ(main->Version, 2u);
  EXPECT_EQ(Installed("mainapp"), Shipped("mainapp"));
  EXPECT_EQ(main->LoadAsset<TextAsset>("Assets/MainApp/Extra/news.txt")->text, "news");
}

TEST_F(Packs, ANewerInstalledPackStaysUnlessASingleGameAppWasUpdated) {
  Ship("mainapp", 7);
  LaunchMainApp();
  // Replaces the shipped pack only, which leaves version 7 installed and an older one on offer.
  Ship("mainapp", 5);
  const struct {
    bool isSingleGameApp;
    const char* copiedVersion;
    // The version expected after the start. Version 5 wins just in the last row, where a
    // single-game app meets a noted version other than its own. That row has to be last, because
    // it replaces the 7 that the others need.
    uint32_t version;
  } cases[] = {{false, "0.9", 7}, {true, "1.0.0", 7}, {true, "0.9", 5}};
  for (const auto& [isSingleGameApp, copiedVersion, version] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", isSingleGameApp, copiedVersion));
    Restart();
    // Has to be set between the restart and the launch, which decides by it.
    Settings().isSingleGameApp = isSingleGameApp;
    Preferences::SetString("Copied_Version_mainapp", copiedVersion);
    EXPECT_EQ(LaunchMainApp()->Version, version);
  }
  EXPECT_EQ(Preferences::GetString("Copied_Version_mainapp"), "1.0.0");
}

TEST_F(Packs, ASubGameIsInstalledOnItsFirstLaunchAndFindsItsOwnBundles) {
  LaunchMainApp();
  const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance();
  // Before a launch the game's manager has no pack and gives null.
  EXPECT_FALSE(game->LoadAssetBundle("paint/art"));
  game->Launch("Paint");
  Settle(game);
  EXPECT_EQ(Installed("paint"), Shipped("paint"));
  EXPECT_TRUE(game->IsExist("paint/art"));
  // The game's manager knows the main app's bundles too, not just its own.
  EXPECT_TRUE(game->IsExist("mainapp/texts"));
  // The name is compared with the one given to `Launch`, including its case: that was `Paint`,
  // though the pack is installed as `paint`.
  EXPECT_FALSE(game->Relaunch("paint"));
  EXPECT_TRUE(game->Relaunch("Paint"));
}

TEST_F(Packs, ARelaunchWaitsForThePreparationUnderWayAndOnlyTheGamesBundlesAreLoadedAfresh) {
  const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
  // A relaunch is turned down while the first preparation is still running.
  EXPECT_FALSE(main->Relaunch());
  Settle(main);
  const std::shared_ptr<AssetBundle> texts = main->LoadAssetBundle("mainapp/texts");
  const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance();
  game->Launch("paint");
  const std::shared_ptr<AssetBundle> art = Settle(game)->LoadAssetBundle("paint/art");
  ASSERT_TRUE(texts && art);

  EXPECT_TRUE(main->Relaunch());
  // The main app's bundle is the very same object after the relaunch, so assets already loaded
  // from it stay in use.
  EXPECT_EQ(Settle(main)->LoadAssetBundle("mainapp/texts"), texts);
  game->Launch("paint");
  // `art` still holds the old bundle, so the new one cannot have the same address by chance, and
  // the comparison proves a fresh load.
  EXPECT_NE(Settle(game)->LoadAssetBundle("paint/art"), art);
  EXPECT_EQ(game->LoadAssetBundleAndDependencies("mainapp/texts", true), texts);
}

TEST_F(Packs, AnAsynchronousLoadChecksTheBundleAgainstItsManifest) {
  const Ref<AssetBundleManager> main = LaunchMainApp();
  const Path bundle = folder / "persistent/AssetBundle/mainapp/mainapp/texts";
  std::string bytes = ReadFile(bundle);
  // One flipped bit leaves the size as it was, so the content has to be checked to notice it. It
  // is done after the launch, which could otherwise mend the file.
  bytes[bytes.size() / 2] ^= 1;
  ReplaceFile(bundle, bytes);

  // Empty until the callback comes, then false for a null bundle, so that a load that failed
  // differs from one that has not ended.
  std::optional<bool> loaded;
  main->StartRoutine(main->LoadAssetBundleAsync(
      "mainapp/texts", "mainapp", [&](std::shared_ptr<AssetBundle> found) { loaded = found != nullptr; }));
  ASSERT_TRUE(StepUntil([&] { return loaded.has_value(); }));
  EXPECT_FALSE(*loaded);
  EXPECT_THAT(TakeErrors(), Not(IsEmpty()));
}

TEST_F(Packs, ADamagedInstalledBundleIsCopiedAgainFromTheShippedPackWhenThatHoldsTheSameBundle) {
  LaunchMainApp();
  const Path texts = folder / "persistent/AssetBundle/mainapp/mainapp/texts";
  const std::string whole = ReadFile(texts);
  // The two kinds of damage are found in different ways: 100 bytes are too few for the size on
  // record, while the zeros have the right size and fail when the bundle is opened.
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut short, which its size shows at the start", whole.substr(0, 100)},
      {"zeros of the same size, which do not open", std::string(whole.size(), '\0')},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    ReplaceFile(texts, damage.bytes);
    Restart();
    const Ref<AssetBundleManager> main = LaunchMainApp();
    ASSERT_TRUE(main->IsReady);
    EXPECT_EQ(main->LoadAsset<TextAsset>("Assets/MainApp/Texts/Hello.txt")->text, "hello");
    EXPECT_EQ(Installed("mainapp"), Shipped("mainapp"));
    TakeErrors();
  }

  // A shipped pack of the same version whose bundle differs cannot mend the installed one: the pack is not whole.
  Write("MainApp/Texts/hello.txt", "hello again");
  // The version stays 1, so this is no update and the installed manifest still describes the old
  // text, which the shipped bundle no longer matches.
  Ship("mainapp", 1);
  ReplaceFile(texts, whole.substr(0, 100));
  Restart();
  const Ref<AssetBundleManager> main = LaunchMainApp();
  EXPECT_EQ(main->ErrorCode, emErrorCode::PreprocessError);
  EXPECT_THAT(main->ErrorText(), HasSubstr("mainapp/texts"));
  EXPECT_FALSE(fs::exists(texts)) << "set aside, for a download to bring";
  TakeErrors();
}

TEST_F(Packs, ABundleThatAHotFixPutInPlaceWithoutItsManifestIsKeptUntilItIsDamaged) {
  LaunchMainApp();
  Write("MainApp/Texts/hello.txt", "hello, fixed at last");
  // The fixed pack is built in a folder of its own, and just its bundle file goes into the hot
  // fix. The shipped pack and the installed manifest keep describing the old text.
  test::BuildPack(folder / "project", "mainapp", 1, folder / "fixed");
  folder.Write("persistent/AssetBundle/background/fix.zip", "archive");
  folder.Write("persistent/AssetBundle/background/unzipped/fix.zip/mainapp/mainapp/texts",
               ReadFile(folder / "fixed/mainapp/texts"));
  folder.Write("persistent/AssetBundle/background/task_info.json",
               R"({"tasks": [{"url": "https://fixes.test/", "fileName": "fix.zip", "luaCmd": "", "_state": 2}]})");
  BackgroundResManager::SetLuaExecutor([](const std::string&, const std::string&) {});
  const RoutineHandle completion =
      BackgroundResManager::Instance()->StartRoutine(BackgroundResManager::CheckTaskFinished());
  ASSERT_TRUE(StepUntil([&] { return completion->IsDone(); }));

  const Path texts = folder / "persistent/AssetBundle/mainapp/mainapp/texts";
  // Two starts, because the bundle differs from its manifest at both, and the second must not undo
  // what the first accepted.
  for (int start = 0; start < 2; ++start) {
    Restart();
    const Ref<AssetBundleManager> main = LaunchMainApp();
    ASSERT_TRUE(main->IsReady);
    EXPECT_EQ(main->LoadAsset<TextAsset>("Assets/MainApp/Texts/Hello.txt")->text, "hello, fixed at last") << start;
  }

  // Damage to the fixed bundle is damage all the same: the shipped one comes back.
  ReplaceFile(texts, ReadFile(texts).substr(0, 100));
  Restart();
  const Ref<AssetBundleManager> main = LaunchMainApp();
  ASSERT_TRUE(main->IsReady);
  // The old text returns, because the shipped pack does not contain the fix.
  EXPECT_EQ(main->LoadAsset<TextAsset>("Assets/MainApp/Texts/Hello.txt")->text, "hello");
  TakeErrors();
}

TEST_F(Packs, ANameThatWouldLeaveItsFolderFailsThePreparation) {
  const Path manifest = folder / "shipped/AssetBundle/mainapp/ResourcesManifest.cfg";
  const std::string shipped = ReadFile(manifest);
  // One that the copy would follow, and one that it would leave out as of no pack of its own.
  for (const char* name : {"mainapp/../../../escaped", "../../escaped"}) {
    SCOPED_TRACE(name);
    fs::remove_all(folder / "persistent");
    // Starts from the manifest as it was shipped, so that the second name does not meet the change
    // made for the first.
    ReplaceFile(manifest, ReplaceAll(shipped, "\"mainapp/texts\"", fmt::format("\"{}\"", name)));
    const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
    // In the first round the instance is new and already preparing, so this changes nothing. In
    // the second it exists and has ended, and this makes it prepare again.
    main->Relaunch();
    Settle(main);
    EXPECT_EQ(main->ErrorCode, emErrorCode::PreprocessError);
    EXPECT_THAT(Logged(), Contains(HasSubstr("would lead out of")));
    TakeErrors();
  }

  const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance();
  game->Launch("../../outside");
  EXPECT_EQ(Settle(game)->ErrorCode, emErrorCode::PreprocessError);
  EXPECT_THAT(Logged(), Contains(HasSubstr("would lead out of")));
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Launch Fail!")));
  EXPECT_FALSE(fs::exists(folder / "escaped"));
  EXPECT_FALSE(fs::exists(folder / "outside"));
}

TEST_F(Packs, AManifestThatNoPackMayHoldIsRefusedWithItsFileAndField) {
  // The same record is used twice: in a bare list, which is refused, and at the end under its
  // name, which is accepted. So it is the shape that is refused, not the values.
  const std::string record = R"({"AssetBundleName": "mainapp/a", "Size": 10, "Crc": 7})";
  const struct {
    const char* what;
    std::string text;
    // Words that the error has to contain together with the file's path, so that the faulty place
    // can be found from the log alone.
    const char* field;
  } cases[] = {
      {"cut short", R"({"Version": 2, "AssetBu)", "line 1"},
      {"bundles as a list of records", fmt::format(R"({{"AssetBundles": [{}]}})", record), "AssetBundles item 1"},
      {"a size of -1", R"({"AssetBundles": {"mainapp/a": {"Size": -1}}})", "AssetBundles.mainapp/a.Size"},
      {"a size of null", R"({"AssetBundles": [{"Key": "mainapp/a", "Value": {"Size": null}}]})",
       "AssetBundles.mainapp/a.Size"},
      {"a CRC of -5", R"({"AssetBundles": {"mainapp/a": {"Crc": -5}}})", "Crc"},
      {"null", "null", "not a manifest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Path file = folder / "manifests/ResourcesManifest.cfg";
    ReplaceFile(file, c.text);
    // A refused manifest gives null and an error in the log, and nothing is thrown.
    EXPECT_EQ(ResourcesManifest::Load(file.string()), nullptr);
    const std::vector<std::string> errors = TakeErrors();
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr(file.string()), HasSubstr(c.field))));
  }
  ReplaceFile(folder / "manifests/ResourcesManifest.cfg",
              fmt::format(R"({{"AssetBundles": {{"mainapp/a": {}}}}})", record));
  const auto whole = ResourcesManifest::Load((folder / "manifests/ResourcesManifest.cfg").string());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetAssetBundleSize("mainapp/a"), 10);
}

TEST_F(Packs, AMissingPackFailsItsLaunchAndEveryWaitEnds) {
  const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance();
  game->Launch("nowhere");
  // Waiting has to end on a failure as well: `Settle` returns here although the pack does not
  // exist, and the error tells why.
  EXPECT_EQ(Settle(game)->ErrorCode, emErrorCode::LoadMainManifestFailed);
  TakeErrors();
}

}  // namespace
}  // namespace plumwick
