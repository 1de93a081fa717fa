#include "content/downloads/game_downloader.h"

#include "content/packs/common.h"
#include "downloads_test.h"
#include "nginx.h"

namespace {

using namespace plumwick;
using namespace testing;
using State = GameDownloader::emState;

class GameDownloaderTest : public test::DownloadsTest {
 protected:
  GameDownloaderTest() {
    Common::GetAssetBundleDownloadURLBySubGameFunc() = Common::DownloadUrlRule(
        [](const std::string& url, const std::string& game) { return url + "game/" + game + "/"; });
    WritePack(Site(), version1, 1);
  }

  kiln::Path Site() const { return folder / "site/game/paint"; }
  kiln::Path Installed() const { return folder / "persistent/AssetBundle/paint"; }
  kiln::Path Cache() const { return folder / "persistent/AssetBundle/Cache/paint"; }

  /// Runs a download, or a size check, of "paint" to its end.
  kiln::Ref<GameDownloader> Run(const std::string& url, bool isDownload = true) {
    if (!downloader) downloader = kiln::SceneObject::Create("paint")->AddComponent<GameDownloader>();
    std::vector<std::string> urls = {url};
    const bool isStarted =
        isDownload ? downloader->StartDownload(urls, "paint") : downloader->StartCheckDownloadSize(urls, "paint");
    EXPECT_TRUE(isStarted);
    EXPECT_TRUE(StepUntil([&] { return downloader->IsDone(); }));
    TakeErrors();
    return downloader;
  }

  /// What the installed pack should hold: the server's pack.
  std::map<std::string, std::string> ServerPack() const { return Tree(Site()); }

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
  WritePack(Site(), {version1[0], {"paint/b", Bytes(4000, 20), true}, {"paint/d", Bytes(700, 5)}}, 2);
  std::filesystem::remove(Installed() / "paint/a");
  const size_t asked = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  EXPECT_EQ(Tree(Installed()), ServerPack());
  const std::string log = nginx.AccessLog().substr(asked);
  EXPECT_THAT(log, HasSubstr("/paint/a "));
  EXPECT_THAT(log, HasSubstr("/paint/b.7z "));
  EXPECT_THAT(log, HasSubstr("/paint/d "));
  EXPECT_THAT(log, Not(HasSubstr("/paint/c ")));

  const size_t again = nginx.AccessLog().size();
  Run(nginx.Url("/"));
  EXPECT_THAT(nginx.AccessLog().substr(again), Not(HasSubstr("/paint/paint/")));
  EXPECT_THAT(Logged(), Contains(HasSubstr("local files are right, no need to download again")));
}

TEST_F(GameDownloaderTest, AFailedBundleIsRememberedSoTheNextRunFetchesOnlyIt) {
  test::Nginx nginx(folder / "site");
  const std::string b = kiln::ReadFile(Site() / "paint/b.7z");
  std::filesystem::remove(Site() / "paint/b.7z");
  std::vector<std::string> errors;
  downloader = kiln::SceneObject::Create("paint")->AddComponent<GameDownloader>();
  downloader->OnError = GameDownloader::ErrorListener(
      [&](kiln::Ref<GameDownloader>, emErrorCode code, std::string) { errors.push_back(kiln::NameOf(code)); });
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Failed);
  EXPECT_THAT(errors, ElementsAre("DownloadAssetBundleFailed"));
  EXPECT_FALSE(std::filesystem::exists(Installed() / "AssetBundle")) << "the pack is not installed yet";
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
    std::filesystem::remove_all(folder / "persistent/AssetBundle");
    server.Once(path, reply);
    Run(server.Url("/"));
    EXPECT_EQ(downloader->CurrentState(), State::Failed);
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
  folder.Write("persistent/AssetBundle/Cache/paint/DownloadCache.cfg", "{}");
  Run(nginx.Url("/"), false);
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  const auto manifest = ResourcesManifest::Load((Site() / "ResourcesManifest.cfg").string());
  EXPECT_EQ(downloader->TotalSize, 3000 + manifest->GetAssetBundleCompressSize("paint/b") + 5000 + 100);
  EXPECT_FALSE(std::filesystem::exists(Cache()));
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
  EXPECT_EQ(errors, 0);

  std::vector<std::string> urls = {server.Url("/")};
  server.On("/*", {.isHeld = true});
  Common::GetAssetBundleDownloadURLBySubGameFunc() =
      Common::DownloadUrlRule([](const std::string& url, const std::string&) { return url; });
  ASSERT_TRUE(downloader->StartDownload(urls, "paint"));
  EXPECT_FALSE(downloader->StartDownload(urls, "paint"));
  downloader->CancelDownload();
  EXPECT_EQ(downloader->CurrentState(), State::Cancel);
  EXPECT_FALSE(downloader->IsFailed());
  EXPECT_TRUE(downloader->StartDownload(urls, "paint"));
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
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/a.download", Bytes(1000, 77));
  folder.Write("persistent/AssetBundle/paint/.incoming/paint/b.7z", "not checked");
  Run(nginx.Url("/"));
  EXPECT_EQ(downloader->CurrentState(), State::Completed);
  auto expected = ServerPack();
  expected.erase("paint/mainapp_shared");
  EXPECT_EQ(Tree(Installed()), expected);
  EXPECT_FALSE(std::filesystem::exists(Installed() / ".incoming"));
}

}  // namespace
