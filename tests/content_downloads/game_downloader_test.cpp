/*
 * Takes one sub-game's pack through install, update, repair and recovery, and compares the
 * installed folder with the server's file by file. Run drives a GameDownloader to its end; it
 * fetches the configuration files, then bundles into .incoming, and PackCommit moves them into
 * place under a journal. GameDownloaderTest starts with version 1 on the server and nothing
 * installed, while GameUpdateTest starts with version 1 installed and version 2 on the server.
 * Later tests set up by hand the files that a kill, a damaged journal or a blocked step would
 * leave, then check that the pack is wholly old, wholly new or taken out.
 */
#include "content/downloads/game_downloader.h"

#include "content/packs/common.h"
#include "content/packs/pack_commit.h"
#include "downloads_test.h"
#include "kiln/system/text.h"
#include "nginx.h"

namespace {

using namespace plumwick;
using namespace testing;
using State = GameDownloader::emState;

class GameDownloaderTest : public test::DownloadsTest {
 protected:
  GameDownloaderTest() {
    // The rule turns the server's root into /game/paint/, which is where Site lies below the
    // served folder. Bundle names start with paint/ themselves, so bundle a is asked for at
    // /game/paint/paint/a.
    Common::GetAssetBundleDownloadURLBySubGameFunc() = Common::DownloadUrlRule(
        [](const std::string& url, const std::string& game) { return url + "game/" + game + "/"; });
    WritePack(Site(), version1, 1);
  }

  kiln::Path Site() const { return folder / "site/game/paint"; }
  kiln::Path Installed() const { return folder / "persistent/AssetBundle/paint"; }
  kiln::Path Cache() const { return folder / "persistent/AssetBundle/Cache/paint"; }

  /// Runs a download, or a size check, of "paint" to its end.
  kiln::Ref<GameDownloader> Run(const std::string& url, bool isDownload = true) {
    // One downloader serves all the runs of a test, so later runs also check that an ended one can
    // start again. A test that needs a listener creates it beforehand.
    if (!downloader) downloader = kiln::SceneObject::Create("paint")->AddComponent<GameDownloader>();
    std::vector<std::string> urls = {url};
    const bool isStarted =
        isDownload ? downloader->StartDownload(urls, "paint") : downloader->StartCheckDownloadSize(urls, "paint");
    EXPECT_TRUE(isStarted);
    EXPECT_TRUE(StepUntil([&] { return downloader->IsDone(); }));
    // Runs that fail log errors on purpose. They are dropped here, so a test judges a run by its
    // state and error code.
    TakeErrors();
    return downloader;
  }

  /// What the installed pack should hold: the server's pack.
  std::map<std::string, std::string> ServerPack() const { return Tree(Site()); }

  // Only b is packed, so it is asked for as b.7z and installed unpacked.
  std::vector<Bundle> version1 = {{"paint/a", Bytes(3000, 1)},
                                  {"paint/b", Bytes(4000, 2), true},
                                  {"paint/c", Bytes(5000, 3)},
                                  {"paint/mainapp_shared", Bytes(100, 4)}};
  kiln::Ref<GameDownloader> downloader;
};

TEST_F(GameDownloaderTest, AnUpdateFetchesOnlyWhatChangedAndEndsWithTheServersPack) {
  test::Nginx nginx(folder / "site");
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(downloader->CurrentProgress(), 1);
  auto expected = ServerPack();
  expected.erase("paint/mainapp_shared");
  EXPECT_EQ(Tree(Installed()), expected) << "a sub-game's update leaves out what the main app has";
  EXPECT_FALSE(std::filesystem::exists(Cache()));

  // b changes, c leaves, d is new; a stays, although its installed file is gone.
  std::filesystem::remove_all(Site());
  // The same bytes as before for a, so the manifest alone gives no reason to fetch it; only its
  // missing file does.
  WritePack(Site(), {version1[0], {"paint/b", Bytes(4000, 20), true}, {"paint/d", Bytes(700, 5)}}, 2);
  std::filesystem::remove(Installed() / "paint/a");
  // The log keeps growing, so its length now marks where the entries of the next run begin.
  const size_t asked = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(Tree(Installed()), ServerPack());
  const std::string log = nginx.AccessLog().substr(asked);
  // The space after the name ends the path in a log line. Without it, a search for one name would
  // also match longer names that begin with it.
  EXPECT_THAT(log, HasSubstr("/paint/a "));
  EXPECT_THAT(log, HasSubstr("/paint/b.7z "));
  EXPECT_THAT(log, HasSubstr("/paint/d "));
  EXPECT_THAT(log, Not(HasSubstr("/paint/c ")));

  const size_t again = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  // The doubled folder occurs only in bundle paths, so the configuration files, which are fetched
  // again to compare versions, do not count.
  EXPECT_THAT(nginx.AccessLog().substr(again), Not(HasSubstr("/paint/paint/")));
  EXPECT_THAT(Logged(), Contains(HasSubstr("local files are right, no need to download again")));
}

TEST_F(GameDownloaderTest, AFailedBundleIsRememberedSoTheNextRunFetchesOnlyIt) {
  test::Nginx nginx(folder / "site");
  // Kept in memory so that the very same archive can be put back, as the manifest holds its size.
  const std::string b = kiln::ReadFile(Site() / "paint/b.7z");
  std::filesystem::remove(Site() / "paint/b.7z");
  std::vector<std::string> errors;
  downloader = kiln::SceneObject::Create("paint")->AddComponent<GameDownloader>();
  downloader->OnError = GameDownloader::ErrorListener(
      [&](kiln::Ref<GameDownloader>, emErrorCode code, std::string) { errors.push_back(kiln::NameOf(code)); });
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Failed);
  EXPECT_THAT(errors, ElementsAre("DownloadAssetBundleFailed"));
  // This file is put in place only when the whole pack is there, so its absence means that no
  // version is installed.
  EXPECT_FALSE(std::filesystem::exists(Installed() / "AssetBundle")) << "the pack is not installed yet";
  // The finished bundles are listed in the cache, and this is what spares them a second fetch.
  EXPECT_THAT(kiln::ReadFile(Cache() / "DownloadCache.cfg"), AllOf(HasSubstr("paint/a"), HasSubstr("paint/c")));

  folder.Write("site/game/paint/paint/b.7z", b);
  const size_t asked = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  const std::string log = nginx.AccessLog().substr(asked);
  EXPECT_THAT(log, HasSubstr("/paint/b.7z "));
  EXPECT_THAT(log, Not(HasSubstr("/paint/a ")));
  auto expected = ServerPack();
  expected.erase("paint/mainapp_shared");
  EXPECT_EQ(Tree(Installed()), expected);
}

TEST_F(GameDownloaderTest, AnInstalledBundleThatIsNotWhatItsManifestSaysIsFetchedAgainAndOnlyThen) {
  test::Nginx nginx(folder / "site");
  Run(nginx.Url("/"));
  auto expected = ServerPack();
  expected.erase("paint/mainapp_shared");
  const std::string a = kiln::ReadFile(Installed() / "paint/a");
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut short", a.substr(0, 1000)},
      {"overwritten at the same size", a.substr(0, 500) + Bytes(2000, 99) + a.substr(2500)},
      {"grown", a + "tail"},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    folder.Write("persistent/AssetBundle/paint/paint/a", damage.bytes);
    const size_t asked = nginx.AccessLog().size();
    Run(nginx.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Completed);
    EXPECT_EQ(Tree(Installed()), expected);
    const std::string log = nginx.AccessLog().substr(asked);
    EXPECT_THAT(log, HasSubstr("/paint/a "));
    EXPECT_THAT(log, Not(HasSubstr("/paint/c "))) << "only the damaged bundle is fetched";
  }
  // A whole pack fetches nothing more.
  const size_t again = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  EXPECT_THAT(nginx.AccessLog().substr(again), Not(HasSubstr("/paint/paint/")));
}

TEST_F(GameDownloaderTest, EveryKindOfBreakageAtAnyStageEndsInFailureAndTheNextRunRepairsIt) {
  // Each path is cut short, refused or damaged once; then the server behaves.
  const std::pair<std::string, test::HttpServer::Reply> breakages[] = {
      {"/game/paint/ResourcesManifest.cfg", {.status = 500}},
      {"/game/paint/AssetBundle", {.body = "xx", .headers = {{"Content-Length", "1000"}}, .cutAfter = 2}},
      {"/game/paint/paint/a", {.body = Bytes(3000, 9)}},
      {"/game/paint/paint/b.7z", {.body = "short", .headers = {{"Content-Length", "900"}}, .cutAfter = 5}},
      {"/game/paint/paint/c", {.status = 403}},
  };
  server.ServeFolder("/", (folder / "site").string());
  for (const auto& [path, reply] : breakages) {
    SCOPED_TRACE(path);
    // Bundles, cache and configuration all go, so each breakage meets a first install and gets no
    // help from the previous case.
    std::filesystem::remove_all(folder / "persistent/AssetBundle");
    // Only the first request for the path gets this reply; the second run already meets the good
    // file.
    server.Once(path, reply);
    Run(server.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Failed);
    // Whichever stage broke, a failed first install must not leave a pack that looks installed.
    EXPECT_FALSE(std::filesystem::exists(Installed() / "AssetBundle"));
    Run(server.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Completed);
    auto expected = ServerPack();
    expected.erase("paint/mainapp_shared");
    EXPECT_EQ(Tree(Installed()), expected);
  }
}

TEST_F(GameDownloaderTest, TheSizeCheckCountsWhatAnUpdateWouldFetchAndClearsTheCache) {
  test::Nginx nginx(folder / "site");
  // A leftover cache from an earlier download, which the check has to clear away.
  folder.Write("persistent/AssetBundle/Cache/paint/DownloadCache.cfg", "{}");
  Run(nginx.Url("/"), false);
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  const auto manifest = ResourcesManifest::Load((Site() / "ResourcesManifest.cfg").string());
  // The packed bundle b counts by its compressed size, since that is what would travel.
  EXPECT_EQ(downloader->TotalSize, 3000 + manifest->GetAssetBundleCompressSize("paint/b") + 5000 + 100);
  EXPECT_FALSE(std::filesystem::exists(Cache()));
  // A size check must not create the pack's folder, even empty.
  EXPECT_FALSE(std::filesystem::exists(Installed()));
}

TEST_F(GameDownloaderTest, WithoutAUrlRuleTheRunFailsQuietlyAndABusyDownloaderRefusesAStart) {
  Common::GetAssetBundleDownloadURLBySubGameFunc() = nullptr;
  int errors = 0;
  downloader = kiln::SceneObject::Create("paint")->AddComponent<GameDownloader>();
  downloader->OnError =
      GameDownloader::ErrorListener([&](kiln::Ref<GameDownloader>, emErrorCode, std::string) { ++errors; });
  Run(server.Url("/"));
  EXPECT_EQ(downloader->ErrorCode(), emErrorCode::PreprocessError);
  // A failure this early shows only in the state and the error code; the listener is not called.
  EXPECT_EQ(errors, 0);

  std::vector<std::string> urls = {server.Url("/")};
  // The held reply keeps the first run busy, so the second start has something to be refused by.
  server.On("/*", {.isHeld = true});
  Common::GetAssetBundleDownloadURLBySubGameFunc() =
      Common::DownloadUrlRule([](const std::string& url, const std::string&) { return url; });
  ASSERT_TRUE(downloader->StartDownload(urls, "paint"));
  EXPECT_FALSE(downloader->StartDownload(urls, "paint"));
  downloader->CancelDownload();
  EXPECT_EQ(downloader->CurrentState(), State::Cancel);
  // A cancelled run is not a failed one, and the downloader takes a new start right away, without
  // a step in between.
  EXPECT_FALSE(downloader->IsFailed());
  EXPECT_TRUE(downloader->StartDownload(urls, "paint"));
  // Aborted before the replies are let go, so no run is left to act on them.
  downloader->AbortDownload();
  server.Release();
  TakeErrors();
}

}  // namespace

namespace {

TEST_F(GameDownloaderTest, WhatAKilledRunLeftIsTakenUpAndNoPartialFileTakesAFinalName) {
  test::Nginx nginx(folder / "site");
  // A kill in the bundle step: the new configuration files in the cache, a part of a bundle without a trailer, and
  // a packed bundle fetched whole but not yet checked.
  folder.Write("persistent/AssetBundle/Cache/paint/AssetBundle", kiln::ReadFile(Site() / "AssetBundle"));
  // These bytes are not the beginning of the real bundle. Resuming after them would give a file of
  // the right length with a wrong start.
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/a.download", Bytes(1000, 77));
  // A whole archive by its name, but its contents do not match; it has to be checked and fetched
  // again instead of being unpacked on trust.
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/b.7z", "not checked");
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  auto expected = ServerPack();
  expected.erase("paint/mainapp_shared");
  EXPECT_EQ(Tree(Installed()), expected);
  EXPECT_FALSE(std::filesystem::exists(Installed() / ".incoming"));
}

}  // namespace

namespace {

/// An installed version 1 of "paint" and a version 2 that changes b, drops c and adds d.
class GameUpdateTest : public GameDownloaderTest {
 protected:
  // The first install uses a server that ends with the constructor, so each test brings its own.
  // Version 1 of the site is kept in site1, for tests that mix the two versions.
  GameUpdateTest() {
    test::Nginx nginx(folder / "site");
    Run(nginx.Url("/"));
    installed1 = Tree(Installed());
    std::filesystem::copy(Site(), folder / "site1", std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(Site());
    WritePack(Site(), version2, 2);
    installed2 = ServerPack();
    installed2.erase("paint/mainapp_shared");
  }

  // Version 2 ships b unpacked, so the waiting file in .incoming already has its final bytes.
  std::vector<Bundle> version2 = {version1[0], {"paint/b", Bytes(4000, 20)}, {"paint/d", Bytes(700, 5)}};
  std::map<std::string, std::string> installed1, installed2;
};

TEST_F(GameUpdateTest, AKillAtAnyStepOfTheCommitLeavesTheOldVersionOrTheNextStartFinishesTheNew) {
  // The commit's steps, in their order, as the files show them; a kill after any number of them is tried.
  const kiln::Path pack = Installed();
  // The old ResourcesManifest.cfg goes first and the new one comes last among the files, so while
  // old and new bundles are mixed the pack has no manifest. The journal goes at the very end,
  // since until then a restart needs it to finish the rest.
  const std::vector<std::function<void()>> steps = {
      [&] { std::filesystem::remove(pack / "ResourcesManifest.cfg"); },
      [&] { std::filesystem::remove(pack / "paint/c"); },
      [&] { std::filesystem::rename(pack / ".incoming/paint/b", pack / "paint/b"); },
      [&] { std::filesystem::rename(pack / ".incoming/paint/d", pack / "paint/d"); },
      [&] { std::filesystem::rename(pack / ".commit/AssetBundle", pack / "AssetBundle"); },
      [&] { std::filesystem::rename(pack / ".commit/ResourcesManifest.cfg", pack / "ResourcesManifest.cfg"); },
      [&] { std::filesystem::remove(pack / ".commit/journal.json"); },
  };
  // At -1 no journal exists and the update must be taken back; at 0 the journal is written but no
  // step is done; at 7 every step is done and only the empty .commit folder remains.
  for (int done = -1; done <= static_cast<int>(steps.size()); ++done) {
    SCOPED_TRACE(done < 0 ? "killed before the journal" : fmt::format("killed after {} steps", done));
    std::filesystem::remove_all(pack);
    for (const Bundle& bundle : version1) {
      if (bundle.name != "paint/mainapp_shared")
        folder.Write("persistent/AssetBundle/paint/" + bundle.name, bundle.bytes);
    }
    for (const char* config : {"AssetBundle", "ResourcesManifest.cfg"}) {
      std::filesystem::copy(folder / "site1" / config, pack / config);
      std::filesystem::create_directories(pack / ".commit");
      std::filesystem::copy(Site() / config, pack / ".commit" / config);
    }
    // Version 1 is three bundles and two configuration files, and .commit adds two more, which
    // makes seven. A wrong setup stops here rather than in the checks of the recovery.
    ASSERT_EQ(Tree(pack).size(), 0u + installed1.size() + 2) << "version 1 and the new configuration files";
    folder.Write("persistent/AssetBundle/paint/.incoming/paint/b", version2[1].bytes);
    folder.Write("persistent/AssetBundle/paint/.incoming/paint/d", version2[2].bytes);
    // The journal decides the direction: with it the update is finished, without it undone.
    if (done >= 0) {
      folder.Write("persistent/AssetBundle/paint/.commit/journal.json",
                   R"({"Version": 2, "Moves": ["paint/b", "paint/d"], "Removes": ["paint/c"]})");
    }
    for (int i = 0; i < done; ++i) steps[i]();

    // Recovery succeeds either way, so its result does not tell which version is left.
    EXPECT_TRUE(PackCommit::Recover(pack));
    auto left = Tree(pack);
    // The waiting bundles are taken out and counted, so the rest can be compared with a plain
    // version.
    const auto waiting = std::erase_if(left, [](const auto& file) { return file.first.starts_with(".incoming/"); });
    EXPECT_EQ(waiting, done < 0 ? 2u : 0u) << "the checked bundles of an update taken back wait for the next run";
    EXPECT_EQ(left, done < 0 ? installed1 : installed2);
    EXPECT_FALSE(std::filesystem::exists(pack / ".commit"));
  }
}

TEST_F(GameUpdateTest, AServerThatLiesOrIsCaughtBetweenTwoVersionsFailsTheUpdateAndTheGameStaysAsItWas) {
  // What the server serves in place of its own files, by path below the game's folder.
  const std::string site1Main = kiln::ReadFile(folder / "site1/AssetBundle");
  const std::string site1Resources = kiln::ReadFile(folder / "site1/ResourcesManifest.cfg");
  std::string lyingCrc = kiln::ReadFile(Site() / "ResourcesManifest.cfg");
  const std::string crcOfD = std::to_string(kiln::Crc32(version2[2].bytes));
  // Only the checksum recorded for d changes. The file stays valid JSON, so the lie shows only
  // once d has been fetched and checked.
  lyingCrc.replace(lyingCrc.find(crcOfD), crcOfD.size(), "12345");
  std::string leaving = kiln::ReadFile(Site() / "ResourcesManifest.cfg");
  // From the pack's folder, two levels up is persistent, so a name that got through would write
  // persistent/d, which is looked for after each case.
  leaving = kiln::ReplaceAll(leaving, "paint/d", "../../d");
  struct Case {
    const char* what;
    std::map<std::string, std::string> served;
    emErrorCode code;
  };
  // The first two cases are told by comparing the two configuration files, before a bundle is
  // fetched; a bundle that is wrong by itself is found later and gives another code. In the last
  // case the first 700 bytes are right and one too many follows.
  const std::vector<Case> cases = {
      {"ResourcesManifest.cfg of version 2 beside AssetBundle of version 1",
       {{"AssetBundle", site1Main}},
       emErrorCode::DownloadMainConfigFileFailed},
      {"AssetBundle of version 2 beside ResourcesManifest.cfg of version 1",
       {{"ResourcesManifest.cfg", site1Resources}},
       emErrorCode::DownloadMainConfigFileFailed},
      {"a manifest that lies about a CRC",
       {{"ResourcesManifest.cfg", lyingCrc}},
       emErrorCode::DownloadAssetBundleFailed},
      {"a bundle name that leaves its folder",
       {{"ResourcesManifest.cfg", leaving}},
       emErrorCode::LoadNewResourcesManiFestFailed},
      {"a damaged ResourcesManifest.cfg",
       {{"ResourcesManifest.cfg", "{\"Version\": 2, \"AssetBu"}},
       emErrorCode::LoadNewResourcesManiFestFailed},
      {"a bundle of the wrong size", {{"paint/d", Bytes(701, 5)}}, emErrorCode::DownloadAssetBundleFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case, so the false replies of one do not reach the next.
    test::HttpServer lying;
    lying.ServeFolder("/", (folder / "site").string());
    for (const auto& [path, body] : c.served) lying.On("/game/paint/" + path, {.body = body});
    Run(lying.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Failed);
    EXPECT_EQ(downloader->ErrorCode(), c.code);
    // Apart from .incoming the pack has as many files as before, and the loop below finds each old
    // one with its old hash. Together they show that nothing was added, lost or changed.
    EXPECT_EQ(Tree(Installed()).size() - Tree(Installed() / ".incoming").size(), installed1.size());
    for (const auto& [name, hash] : installed1) EXPECT_EQ(Tree(Installed())[name], hash) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "persistent/d"));
  }
  // An honest server now, on top of whatever the failed runs left in .incoming.
  server.ServeFolder("/", (folder / "site").string());
  Run(server.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(Tree(Installed()), installed2) << "nothing is left over";
}

TEST_F(GameUpdateTest, ADamagedJournalTakesThePackOutSoThatItIsInstalledAgainWholeNeverPlayedMixed) {
  std::filesystem::copy(Installed(), folder / "installed1", std::filesystem::copy_options::recursive);
  // The first journal is cut off in the middle of a name. The second is valid JSON, but its move
  // leads out of the pack and must not be carried out.
  for (const char* journal : {R"({"Version": 2, "Moves": ["paint/b", "pai)", R"({"Moves": ["../../../escape"]})"}) {
    SCOPED_TRACE(journal);
    std::filesystem::remove_all(Installed());
    std::filesystem::copy(folder / "installed1", Installed(), std::filesystem::copy_options::recursive);
    // Some moves were made before the journal was damaged.
    std::filesystem::rename(Installed() / "paint/b", Installed() / "paint/b.old");
    folder.Write("persistent/AssetBundle/paint/paint/b", version2[1].bytes);
    folder.Write("persistent/AssetBundle/paint/.commit/journal.json", journal);
    folder.Write("persistent/AssetBundle/paint/.commit/AssetBundle", "new");
    // Taking the pack out counts as a recovery that worked: with no pack left, the next run
    // installs it from nothing.
    EXPECT_TRUE(PackCommit::Recover(Installed()));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("journal")));
    EXPECT_FALSE(std::filesystem::exists(Installed())) << "taken out, to be installed again whole";
    EXPECT_FALSE(PackCommit::IsUnfinished(Installed()));
  }
}

TEST_F(GameUpdateTest, WhateverStandsWhereANewFileGoesIsClearedAndTheUpdateEndsWhole) {
  test::Nginx nginx(folder / "site");
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"a folder where AssetBundle goes",
       [&] {
         // The file has to go first, as a folder of the same name cannot be made beside it.
         std::filesystem::remove(Installed() / "AssetBundle");
         folder.Write("persistent/AssetBundle/paint/AssetBundle/stray", "x");
       }},
      {"a folder where a new bundle goes", [&] { folder.Write("persistent/AssetBundle/paint/paint/d/stray", "x"); }},
      {"a folder where a new bundle waits",
       [&] { folder.Write("persistent/AssetBundle/paint/.incoming/paint/d/stray", "x"); }},
      {"a file where the folder of a waiting bundle goes",
       [&] { folder.Write("persistent/AssetBundle/paint/.incoming/paint", "x"); }},
      {"a file where a new bundle's folder goes",
       [&] {
         // Version 1 has a file at paint/c, and this version needs a folder there. The case
         // rewrites the site for whatever follows it, so it stays the last one.
         std::filesystem::remove_all(Site());
         WritePack(Site(), {version1[0], {"paint/b", Bytes(4000, 20)}, {"paint/c/sub", Bytes(700, 5)}}, 2);
       }},
  };
  std::filesystem::copy(Installed(), folder / "installed1", std::filesystem::copy_options::recursive);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Installed());
    std::filesystem::copy(folder / "installed1", Installed(), std::filesystem::copy_options::recursive);
    c.damage();
    Run(nginx.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Completed);
    // Worked out anew for each case, since the last one changes what the server holds.
    auto expected = ServerPack();
    expected.erase("paint/mainapp_shared");
    EXPECT_EQ(Tree(Installed()), expected);
  }
}

TEST_F(GameUpdateTest, AStepThatCannotBeMadeFailsTheCommitBeforeItsJournalAndTheOldVersionStaysWhole) {
  test::Nginx nginx(folder / "site");
  // Immutable, as a file that the system will not let go of: the commit would have to delete it.
  const kiln::Path stuck = Installed() / "paint/c";
  // An immutable file can be neither deleted nor renamed, not even by root. Setting the flag takes
  // root's rights and a file system that supports it.
  ASSERT_EQ(std::system(fmt::format("chattr +i '{}'", stuck.string()).c_str()), 0);
  Run(nginx.Url("/"));
  // The flag is cleared before the checks that may end the test, as otherwise the test's own
  // folder could not be deleted.
  const int unlocked = std::system(fmt::format("chattr -i '{}'", stuck.string()).c_str());
  ASSERT_EQ(unlocked, 0);
  EXPECT_EQ(downloader->CurrentState(), State::Failed);
  auto left = Tree(Installed());
  std::erase_if(left, [](const auto& file) { return file.first.starts_with(".incoming/"); });
  EXPECT_EQ(left, installed1) << "the checked bundles wait for the next run";
  // The obstacle is found before the journal is written, so there is nothing for a later start to
  // finish.
  EXPECT_FALSE(PackCommit::IsUnfinished(Installed()));
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(Tree(Installed()), installed2);
}

TEST_F(GameUpdateTest, ACommitThatFailsHalfDoneTakesThePackOutAndTheNextRunInstallsItWhole) {
  test::Nginx nginx(folder / "site");
  // The journal is written and the first moves made; then a step fails, as when a file turns immutable under way.
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/b", version2[1].bytes);
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/d", version2[2].bytes);
  for (const char* config : {"AssetBundle", "ResourcesManifest.cfg"}) {
    std::filesystem::create_directories(Installed() / ".commit");
    std::filesystem::copy(Site() / config, Installed() / ".commit" / config);
  }
  folder.Write("persistent/AssetBundle/paint/.commit/journal.json",
               R"({"Version": 2, "Moves": ["paint/b", "paint/d"], "Removes": ["paint/c"]})");
  // One move is made and the journal names two, so the recovery starts from the middle and then
  // meets the file it cannot delete.
  std::filesystem::rename(Installed() / ".incoming/paint/b", Installed() / "paint/b");
  const kiln::Path stuck = Installed() / "paint/c";
  ASSERT_EQ(std::system(fmt::format("chattr +i '{}'", stuck.string()).c_str()), 0);
  // Recovery and the listing both happen while the file is still locked; the flag is cleared
  // before anything is checked.
  const bool isRecovered = PackCommit::Recover(Installed());
  const auto left = Tree(Installed());
  ASSERT_EQ(std::system(fmt::format("chattr -i '{}'", stuck.string()).c_str()), 0);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("cannot be finished")));
  // Without its manifest the pack does not count as installed, even if the locked file kept its
  // folder from being removed.
  EXPECT_FALSE(left.contains("ResourcesManifest.cfg")) << "never played as a mixture";
  // Either result will do, as long as it agrees with what is on disk: success only if nothing
  // unfinished remains.
  EXPECT_EQ(isRecovered, !PackCommit::IsUnfinished(Installed()));
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(Tree(Installed()), installed2);
}

}  // namespace
