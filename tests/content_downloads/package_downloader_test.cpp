/*
 * Runs package downloads against a local server holding one main app pack of two bundles, and
 * checks the requests sent, the states passed through and the final error. The fixture writes the
 * pack and serves it, and Run() takes one downloader from its start to its end. Its listener
 * appends to a list shared by all runs of a test, so a test clears that list before judging a
 * single run.
 */
#include "content/downloads/package_downloader.h"

#include "content/bundles/asset_bundle_manager.h"
#include "downloads_test.h"

namespace {

using namespace plumwick;
using namespace testing;
using State = PackageDownloader::emState;

class PackageDownloaderTest : public test::DownloadsTest {
 protected:
  PackageDownloaderTest() {
    WritePack(folder / "shipped/AssetBundle/mainapp", {{"mainapp/a", Bytes(2000, 1)}, {"mainapp/b", Bytes(3000, 2)}});
    server.ServeFolder("/AssetBundle/", (folder / "shipped/AssetBundle/mainapp").string());
  }

  /// The app quits before what its listeners write to goes.
  ~PackageDownloaderTest() override { Stop(); }

  kiln::Ref<PackageDownloader> Run(std::vector<std::string> urls) {
    const auto downloader = kiln::SceneObject::Create("Packages")->AddComponent<PackageDownloader>();
    downloader->OnUpdate.Add(
        kiln::Owner(), [this](kiln::Ref<PackageDownloader> changed) { states.push_back(changed->CurrentState()); });
    EXPECT_TRUE(downloader->StartDownload(urls, {"mainapp"}));
    // A run may be over when StartDownload() returns, so the refusal of a second start is checked
    // only while one is still going.
    if (!downloader->IsDone()) {
      EXPECT_FALSE(downloader->StartDownload(urls, {"mainapp"})) << "one run at a time";
    }
    EXPECT_TRUE(StepUntil([&] { return downloader->IsDone(); }));
    TakeErrors();
    return downloader;
  }

  std::vector<State> states;
};

TEST_F(PackageDownloaderTest, TheBundlesMissingFromTheMainAppAreFetched) {
  std::vector<std::string> urls = {server.Url("/")};
  auto early = kiln::SceneObject::Create("Early")->AddComponent<PackageDownloader>();
  EXPECT_FALSE(early->StartDownload(urls, {"mainapp"})) << "before the main app's pack is ready";
  const auto mainApp = AssetBundleManager::Instance();
  ASSERT_TRUE(StepUntil([&] { return mainApp->WaitForLaunch(); }));
  ASSERT_TRUE(mainApp->IsReady);

  EXPECT_EQ(Run({server.Url("/")})->CurrentState(), State::Completed);
  EXPECT_TRUE(server.Requests().empty()) << "nothing is missing";

  // The pack's folder and the bundle's own name both hold "mainapp", hence twice in the path; the
  // request below has it once.
  const kiln::Path b = folder / "persistent/AssetBundle/mainapp/mainapp/b";
  std::filesystem::remove(b);
  // This address lacks the final slash, yet the request must still come out as
  // "/AssetBundle/mainapp/b".
  EXPECT_EQ(Run({server.Url("")})->CurrentState(), State::Completed);
  EXPECT_EQ(kiln::ReadFile(b), Bytes(3000, 2));
  EXPECT_THAT(server.Requests(), ElementsAre(Field(&test::HttpServer::Request::path, "/AssetBundle/mainapp/b")));

  for (const std::vector<std::string>& given : {std::vector<std::string>{}, {""}}) {
    SCOPED_TRACE(given.size());
    states.clear();
    const auto failed = Run(given);
    EXPECT_EQ(failed->ErrorCode(), emErrorCode::InvalidURL);
    // A state may be reported several times in a row; merging neighbours leaves the order to
    // compare, not the number of updates.
    states.erase(std::unique(states.begin(), states.end()), states.end());
    EXPECT_THAT(states, ElementsAre(State::VerifyURL, State::DownloadAssetBundle, State::Failed));
  }
  EXPECT_EQ(server.Requests().size(), 1u) << "an empty address sends nothing";
}

TEST_F(PackageDownloaderTest, AScriptGetsTheBundleFolderOfAnAddressAndNoneOfAnEmptyOne) {
  // The brackets make the empty third result visible as "[]".
  EXPECT_EQ(Eval(R"(return Common.CalcAssetBundleDownloadURL("https://packs.test"),
                          Common.CalcAssetBundleDownloadURL("https://packs.test/"),
                          "[" .. Common.CalcAssetBundleDownloadURL("") .. "]")"),
            "https://packs.test/AssetBundle/,https://packs.test/AssetBundle/,[]");
}

}  // namespace
