/*
 * Checks how the manager queues games: how many run together, when the next one starts, and what
 * listeners hear on a cancel or when the app quits. Listeners added in the fixture record the
 * order in which games start and finish, and Asked counts the games that have reached the server.
 * Timing matters throughout, because the manager acts on a tick once a second: tests hold the
 * server's replies to freeze the running downloads and advance game time around those ticks.
 */
#include "content/downloads/game_downloader_manager.h"

#include "content/packs/common.h"
#include "downloads_test.h"

namespace {

using namespace plumwick;
using namespace testing;
using test::HttpServer;

class GameDownloaderManagerTest : public test::DownloadsTest {
 protected:
  GameDownloaderManagerTest() {
    // Each game gets a folder of its own below the server's root, so game0 asks for
    // /game0/ResourcesManifest.cfg.
    Common::GetAssetBundleDownloadURLBySubGameFunc() =
        Common::DownloadUrlRule([](const std::string& url, const std::string& game) { return url + game + "/"; });
    manager->OnDone.Add(kiln::Owner(),
                        [this](kiln::Ref<GameDownloader> done) { finished.push_back(done->GamePackName); });
    // Updates come many times per game; only the first one in the VerifyURL state counts as the
    // start of its run.
    manager->OnUpdate.Add(kiln::Owner(), [this](kiln::Ref<GameDownloader> changed) {
      const bool isStarting = changed->CurrentState() == GameDownloader::emState::VerifyURL;
      const bool isNew = std::ranges::find(started, changed->GamePackName) == started.end();
      if (isStarting && isNew) started.push_back(changed->GamePackName);
    });
  }

  /// The app quits before what its listeners write to goes.
  ~GameDownloaderManagerTest() override { Stop(); }

  /// How many games have asked the server for their first configuration file.
  size_t Asked() const {
    // Each game asks for this file once per run, so the number of such requests is the number of
    // games.
    size_t count = 0;
    for (const auto& request : server.Requests()) count += request.path.ends_with("ResourcesManifest.cfg");
    return count;
  }

  kiln::Ref<GameDownloaderManager> manager = GameDownloaderManager::Instance();
  /// The games whose runs a tick has started, in order; a tick starts them in the frame it comes.
  std::vector<std::string> started;
  std::vector<std::string> finished;
};

TEST_F(GameDownloaderManagerTest, AtMostFiveDownloadsRunAndTheOthersStartAsFinishedOnesAreRemoved) {
  server.On("/*", {.status = 404, .isHeld = true});
  for (int i = 0; i < 7; ++i) manager->StartDownload(server.Url("/"), fmt::format("game{}", i));
  Advance(0.5);
  EXPECT_THAT(started, IsEmpty()) << "the first tick comes after a second";
  Advance(1);
  EXPECT_THAT(started, ElementsAre("game0", "game1", "game2", "game3", "game4"));
  // Only replies held now are let go. The five share one connection to their server, so one of them asks at a time.
  ASSERT_TRUE(StepUntil([&] { return Asked() == 1; }));
  Advance(2);
  EXPECT_EQ(Asked(), 1u);
  EXPECT_EQ(started.size(), 5u);
  EXPECT_EQ(manager->DownloadingCount(), 5);
  // Set before Release, so the requests that follow the held one are answered at once and do not
  // hang in turn.
  server.On("/*", {.status = 404});
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 5; }));
  EXPECT_EQ(started.size(), 5u) << "until a tick removes a finished downloader";
  // Steps of 0.1 stop close behind the tick that started game5, so the 0.9 seconds below end
  // before the next tick.
  ASSERT_TRUE(StepUntil([&] { return started.size() == 6; }, 0.1));
  EXPECT_EQ(started.back(), "game5");
  Advance(0.9);
  EXPECT_EQ(started.size(), 6u) << "one finished downloader is removed a tick";
  ASSERT_TRUE(StepUntil([&] { return started.size() == 7; }, 0.1));
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 7; }, 0.1));
  EXPECT_EQ(Asked(), 7u);
  TakeErrors();
}

TEST_F(GameDownloaderManagerTest, ACancelledRequestIsDroppedAndCancellingAnUnknownGameEndsAFreshDownloader) {
  EXPECT_FALSE(manager->GetDownloader("paint"));
  manager->StartCheckDownloadSize(server.Url("/"), "paint");
  manager->CancelDownload("paint");
  Advance(3);
  EXPECT_EQ(Asked(), 0u);
  EXPECT_THAT(started, IsEmpty());
  // The same listener hears of the game twice, so code that listens to OnDone must bear a second
  // call for one name.
  EXPECT_THAT(finished, ElementsAre("paint", "paint")) << "cancelled as it was queued again, then by the call";

  manager->CancelDownload("jelly");
  // Cancelling a name the manager does not know leaves a downloader behind for it, already ended.
  EXPECT_EQ(manager->GetDownloader("jelly")->CurrentState(), GameDownloader::emState::Cancel);
  EXPECT_EQ(std::ranges::count(finished, "jelly"), 1);
}

TEST_F(GameDownloaderManagerTest, QuittingWhileDownloadsWaitForTheServerEndsEachOfThemOnce) {
  server.On("/*", {.status = 404, .isHeld = true});
  for (int i = 0; i < 7; ++i) manager->StartDownload(server.Url("/"), fmt::format("game{}", i));
  // Past the first tick, so five games are running and two are still queued; quitting has to end
  // both kinds.
  Advance(1.5);
  ASSERT_TRUE(StepUntil([&] { return Asked() == 1; }));
  std::vector<GameDownloader::emState> endings;
  manager->OnDone.Add(kiln::Owner(), [&](kiln::Ref<GameDownloader> done) { endings.push_back(done->CurrentState()); });
  // The listener above writes to a local list, so the app is stopped while that list still exists.
  Stop();
  EXPECT_EQ(finished.size(), 7u) << "each downloader is aborted as the app quits";
  EXPECT_THAT(endings, Each(GameDownloader::emState::Abort));
  for (const char* name : {"game0", "game4"}) EXPECT_EQ(std::ranges::count(finished, name), 1) << name;
  TakeErrors();
}

TEST_F(GameDownloaderManagerTest, GamesQueuedTogetherNeverHaveTwoTransfersOpenToOneServer) {
  const std::vector<std::string> games = {"game0", "game1", "game2"};
  for (size_t i = 0; i < games.size(); ++i) {
    // The seeds are 1 to 3 for the first bundles and 7 to 9 for the second, so no two files are
    // alike.
    WritePack(folder / "site" / games[i],
              {{games[i] + "/a", Bytes(60'000, i + 1)}, {games[i] + "/b", Bytes(60'000, i + 7)}});
  }
  server.Handle("/*", [root = folder / "site"](const test::HttpServer::Request& request) {
    // The leading slash is dropped to make the path relative to the root; a file that is not there
    // becomes a 404.
    const auto content = kiln::TryReadFile(kiln::JoinInside(root, request.path.substr(1)));
    test::HttpServer::Reply reply = content ? HttpServer::FileReply(request, *content) : test::HttpServer::Reply{404};
    // At this rate a bundle takes about 0.06 seconds, long enough for two overlapping transfers to
    // be seen.
    reply.bytesPerSecond = 1'000'000;
    return reply;
  });
  for (const std::string& game : games) manager->StartDownload(server.Url("/"), game);
  ASSERT_TRUE(StepUntil([&] { return finished.size() == games.size(); }, 0.1));
  for (const std::string& game : games) {
    // A tick may already have removed a finished downloader. That passes here, and the installed
    // file checked next is the proof that the game succeeded.
    EXPECT_EQ(manager->GetDownloader(game) ? manager->GetDownloader(game)->ErrorCode() : emErrorCode::None,
              emErrorCode::None)
        << game;
    EXPECT_TRUE(std::filesystem::exists(folder / "persistent/AssetBundle" / game / "ResourcesManifest.cfg")) << game;
  }
  // Each game fetches two configuration files and two bundles.
  EXPECT_EQ(server.Requests().size(), 3u * 4);
  EXPECT_EQ(server.MostRequestsAtOnce(), 1);
}

}  // namespace
