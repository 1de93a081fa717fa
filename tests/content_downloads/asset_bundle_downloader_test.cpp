/*
 * Runs bundle downloads against a local test server and checks what lands in the installed folder,
 * which list each name ends in and which requests were made. The fixture serves a small pack and
 * loads the same manifest it serves, so a test makes the server lie by changing files or replies
 * afterwards. Run starts a download and steps the engine until it is done; the empty-list and
 * cancel tests drive the downloader by hand, as they look at states that Run would step past. The
 * last test covers the URL verifier alone.
 */
#include "content/downloads/asset_bundle_downloader.h"

#include "content/downloads/url_verifier.h"
#include "downloads_test.h"
#include "kiln/net/url.h"

namespace {

using namespace plumwick;
using namespace testing;
using test::HttpServer;

class AssetBundleDownloaderTest : public test::DownloadsTest {
 protected:
  AssetBundleDownloaderTest() {
    WritePack(folder / "server", {{"game/a", Bytes(3000, 1)},
                                  {"game/b", Bytes(4000, 2)},
                                  {"game/packed", Bytes(50'000, 3), true},
                                  {"game/c", Bytes(5000, 4)}});
    server.ServeFolder("/pack/", (folder / "server").string());
    // Loaded once, before a test touches the served files, so it goes on describing the first
    // contents when a test rewrites or removes one.
    manifest = ResourcesManifest::Load((folder / "server/ResourcesManifest.cfg").string());
  }

  std::shared_ptr<AssetBundleDownloader> Run(std::vector<std::string> names) {
    auto downloader = std::make_shared<AssetBundleDownloader>(server.Url("/pack/"), 1);
    EXPECT_TRUE(downloader->Start(Root(), std::move(names), manifest));
    EXPECT_TRUE(StepUntil([&] { return downloader->IsDone(); }));
    TakeErrors();
    return downloader;
  }

  std::string Root() const { return (folder / "installed").string(); }
  std::string Installed(const std::string& name) const { return kiln::ReadFile(folder / "installed" / name); }
  std::string Served(const std::string& name) const { return kiln::ReadFile(folder / "server" / name); }

  std::shared_ptr<ResourcesManifest> manifest;
};

TEST_F(AssetBundleDownloaderTest, AFailedNameDoesNotStopTheOthers) {
  // The manifest still lists the bundle, so its failure comes from the fetch and not from an
  // unknown name.
  std::filesystem::remove(folder / "server/game/b");
  const auto downloader = Run({"game/a", "game/b", "game/c"});
  EXPECT_THAT(downloader->CompleteDownloads(), ElementsAre("game/a", "game/c"));
  EXPECT_THAT(downloader->FailedDownloads(), ElementsAre("game/b"));
  EXPECT_THAT(downloader->ImcompleteDownloads(), IsEmpty());
  EXPECT_EQ(downloader->ErrorCode, emErrorCode::DownloadFailed);
  EXPECT_EQ(Installed("game/a"), Served("game/a"));
  EXPECT_EQ(Installed("game/c"), Served("game/c"));
  EXPECT_FALSE(std::filesystem::exists(folder / "installed/.incoming")) << "nothing is left to resume";
}

TEST_F(AssetBundleDownloaderTest, APackedBundleIsFetchedPackedAndUnpackedOverALongerOldFile) {
  // The old file is 40,000 bytes longer than the new 50,000, so unpacking over it without cutting
  // it off would leave a stale tail.
  folder.Write("installed/game/packed", Bytes(90'000, 9));
  const auto downloader = Run({"game/packed"});
  EXPECT_EQ(downloader->ErrorCode, emErrorCode::None);
  EXPECT_THAT(downloader->CompleteDownloads(), ElementsAre("game/packed"));
  EXPECT_EQ(Installed("game/packed"), Served("game/packed"));
  EXPECT_FALSE(std::filesystem::exists(folder / "installed/game/packed.7z"));
  EXPECT_THAT(server.Requests(), ElementsAre(Field(&HttpServer::Request::path, "/pack/game/packed.7z")));
  // A packed bundle counts by the size that travels, not by its 50,000 unpacked bytes.
  EXPECT_EQ(downloader->TotalSize(), manifest->GetAssetBundleCompressSize("game/packed"));
}

TEST_F(AssetBundleDownloaderTest, ABundleThatIsNotTheOneInTheManifestNeverReplacesTheInstalledOne) {
  folder.Write("installed/game/a", "installed");
  folder.Write("installed/game/packed", "installed");
  // Again 3000 bytes but from another seed, so the size matches the manifest and only the checksum
  // can tell.
  folder.Write("server/game/a", Bytes(3000, 7));
  folder.Write("server/game/packed.7z", "not an archive");
  const auto downloader = Run({"game/a", "game/packed", "game/unlisted"});
  EXPECT_THAT(downloader->FailedDownloads(), UnorderedElementsAre("game/a", "game/packed", "game/unlisted"));
  EXPECT_EQ(Installed("game/a"), "installed");
  EXPECT_EQ(Installed("game/packed"), "installed");
  // The unlisted name has no known size and adds nothing to the total.
  EXPECT_EQ(downloader->TotalSize(), 3000 + manifest->GetAssetBundleCompressSize("game/packed"));
}

TEST_F(AssetBundleDownloaderTest, AnEmptyListIsDoneAtOnceAndNoManifestIsAnError) {
  auto downloader = std::make_shared<AssetBundleDownloader>(server.Url("/pack/"), 1);
  EXPECT_TRUE(downloader->Start(Root(), std::vector<std::string>{}, manifest));
  EXPECT_TRUE(downloader->IsDone());
  EXPECT_EQ(downloader->ErrorCode, emErrorCode::None);
  // The same downloader is started again here, so the refused start must also replace the None
  // left by the empty run.
  EXPECT_FALSE(downloader->Start(Root(), "game/a", nullptr));
  EXPECT_TRUE(downloader->IsDone());
  EXPECT_EQ(downloader->ErrorCode, emErrorCode::ParameterError);
  TakeErrors();
}

TEST_F(AssetBundleDownloaderTest, CancelStartsNothingMore) {
  // The reply stops after 1000 of its 4000 bytes, which holds the run in the middle of b until
  // Release.
  server.On("/pack/game/b", {.body = Served("game/b"),
                             .headers = {{"Last-Modified", kiln::FormatHttpDate(1'700'000'000)}},
                             .stallAfter = 1000});
  auto downloader = std::make_shared<AssetBundleDownloader>(server.Url("/pack/"), 1);
  downloader->Start(Root(), {"game/a", "game/b", "game/c"}, manifest);
  // The 3000 bytes of a and the first 1000 of b make 4000, so at this point a is whole and b is
  // under way.
  ASSERT_TRUE(StepUntil([&] { return downloader->CompletedSize() >= 4000; }));
  downloader->Cancel();
  server.Release();
  ASSERT_TRUE(
      StepUntil([&] { return !downloader->FailedDownloads().empty() && !downloader->CompleteDownloads().empty(); }));
  // Some more frames give a wrongly started c the time to show up in the requests below.
  Step(5);
  EXPECT_THAT(downloader->FailedDownloads(), ElementsAre("game/b"));
  // A name never started stays incomplete rather than failed, and this is why IsDone stays false
  // after the cancel.
  EXPECT_THAT(downloader->ImcompleteDownloads(), ElementsAre("game/c"));
  EXPECT_FALSE(downloader->IsDone());
  EXPECT_THAT(server.Requests("/pack/game/c"), IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(folder / "installed/.incoming/game/b.download")) << "resumable";
  TakeErrors();
}

TEST_F(AssetBundleDownloaderTest, TheVerifierTakesTheFirstUrlBesideTheFrames) {
  // None of these could answer a request, and the first still wins.
  auto verifier = std::make_shared<URLVerifier>(std::vector<std::string>{"a/", "b/", "c/"});
  verifier->Start();
  ASSERT_TRUE(StepUntil([&] { return verifier->IsDone(); }));
  EXPECT_EQ(verifier->URL(), "a/");
  auto empty = std::make_shared<URLVerifier>(std::vector<std::string>{});
  empty->Start();
  EXPECT_TRUE(empty->IsDone());
  EXPECT_EQ(empty->URL(), std::nullopt);
}

}  // namespace
