#include "host/catalogue/summary_model.h"

#include "content/hotfix/background_res_manager.h"
#include "core/settings/setting_reader.h"
#include "host/games/game_manager.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace {

using namespace plumwick;
using namespace testing;
using test::HttpServer;

std::string Summary(const std::string& appver) { return fmt::format(R"({{"appver": "{}"}})", appver); }

class SummaryModelTest : public test::EngineTest {
 protected:
  SummaryModelTest() {
    Settings().TestSummaryServer = server.Url("/api");
    Settings().SummaryServer = server.Url("/api");
    Settings().IsUsingServer = true;
    kiln::Device::SetReachability(kiln::Reachability::kViaLocalNetwork);
  }

  /// Runs a load to its end, and gives the accepted summary's appver.
  std::string Load(const std::string& mainAppName = "plumwick") {
    const auto routine =
        kiln::SceneObject::Create("Host")->GetTransform().StartRoutine(SummaryModel::Load(mainAppName));
    EXPECT_TRUE(StepUntil([&] { return routine->IsDone(); }));
    TakeErrors();
    const auto summary = SummaryModel::Instance();
    return summary ? summary->appver : "none";
  }

  HttpServer server;
};

TEST_F(SummaryModelTest, TheSummaryFallsBackThroughAllFiveSources) {
  server.Once("/api/summary", {.body = Summary("server")});
  folder.Write("shipped/summary_en.json", Summary("shipped english"));
  folder.Write("shipped/summary.json", Summary("shipped"));
  kiln::Preferences::SetString("summaryJson", Summary("stored for both"));
  EXPECT_EQ(Load(), "server");
  EXPECT_EQ(kiln::Preferences::GetString("summaryJson_en"), Summary("server"));

  server.On("/api/summary", {.status = 500});
  EXPECT_EQ(Load(), "server") << "from the copy kept after the last good answer";
  kiln::Preferences::DeleteKey("summaryJson_en");
  EXPECT_EQ(Load(), "stored for both");
  kiln::Preferences::DeleteKey("summaryJson");
  EXPECT_EQ(Load(), "shipped english");
  std::filesystem::remove(folder / "shipped/summary_en.json");
  EXPECT_EQ(Load(), "shipped");
  std::filesystem::remove(folder / "shipped/summary.json");
  EXPECT_EQ(Load(), "shipped") << "all fail: the last summary stays";
  EXPECT_TRUE(SummaryModel::isLoadFinish());
  EXPECT_THAT(Logged(), Contains("No Summary GameInfo!"));
}

// A damaged copy of any size is quoted in the log by its beginning and its size, as is its parse failure.
TEST_F(SummaryModelTest, ADamagedStoredCopyIsLoggedAbridged) {
  server.On("/api/summary", {.body = "<html>" + std::string(100'000, 'e') + "</html>"});
  const std::string damaged = R"({"appver": ")" + std::string(200'000, 'x');
  kiln::Preferences::SetString("summaryJson_en", damaged);
  folder.Write("shipped/summary.json", Summary("shipped"));
  EXPECT_EQ(Load(), "shipped");
  for (const std::string& line : Logged()) EXPECT_LT(line.size(), 1000u) << line.substr(0, 1000);
  EXPECT_THAT(Logged(), Contains(HasSubstr(fmt::format("<-{{\"appver\": \"xxx")))) << "its beginning";
  EXPECT_THAT(Logged(), Contains(HasSubstr(fmt::format("({} bytes)", damaged.size()))));
  EXPECT_THAT(Logged(), Contains(HasSubstr("(100013 bytes)"))) << "the server's answer";
}

TEST_F(SummaryModelTest, WithoutHotUpdateTheStoredCopiesAreNeverRead) {
  Settings().IsNeedHotFix = false;
  Settings().IsUsingServer = false;
  kiln::Preferences::SetString("summaryJson_en", Summary("stored"));
  folder.Write("shipped/summary_en.json", "<html>not a summary</html>");
  folder.Write("shipped/summary.json", Summary("shipped"));
  EXPECT_EQ(Load(), "shipped");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SummaryModelTest, TheRequestCarriesItsValuesEncodedAndTheLanguageOfTheSettings) {
  Settings().Language = kiln::SystemLanguage::kChineseTraditional;
  server.On("/api/summary", {.body = Summary("zh")});
  EXPECT_EQ(Load("my app&t=1"), "zh");
  const HttpServer::Request request = server.Requests().at(0);
  EXPECT_THAT(request.query, StartsWith("p=android&a=my%20app%26t%3D1&lang=chinese&channel="));
  EXPECT_THAT(request.query, EndsWith("&t=1"));
  EXPECT_EQ(kiln::Preferences::GetString("summaryJson_zh"), Summary("zh"));
}

TEST_F(SummaryModelTest, AnHtmlPageIsNoSummaryAndAnEmptyObjectIs) {
  server.On("/api/summary", {.body = "<html>error</html>"});
  folder.Write("shipped/summary.json", "{}");
  EXPECT_EQ(Load(), "");
  EXPECT_FALSE(kiln::Preferences::HasKey("summaryJson_en"));
  EXPECT_FALSE(SummaryModel::HandleJson("null"));
}

TEST_F(SummaryModelTest, AHotFixIsAddedOnceAndTheVersionsReachTheSubGameStart) {
  const std::string text = fmt::format(
      R"json({{"mainapp": {{"version": 3}}, "gameconfig": {{"castle": {{"version": 12}}}},
          "hotfixInfo": {{"url": "{}", "luaCmd": "print(1)"}}}})json",
      server.Url("/fix/1/fix.zip"));
  server.On("/fix/1/fix.zip", {.status = 404});
  EXPECT_TRUE(SummaryModel::HandleJson(text));
  EXPECT_TRUE(SummaryModel::HandleJson(text));
  EXPECT_EQ(BackgroundResManager::Instance()->tasks.Count(), 1);
  EXPECT_EQ(GameManager::CalcAssetBundleDownloadURLBySubGame("http://s", "castle"),
            "http://s/game/castle/12/AssetBundle/");
  EXPECT_EQ(GameManager::CalcAssetBundleDownloadURLBySubGame("http://s/", "paint"),
            "http://s/game/paint/3/AssetBundle/");
  TakeErrors();
}

TEST_F(SummaryModelTest, AFeatureIsDisabledWhereItsNameStandsInTheSameCase) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"share,rate", "rate", true}, {"sharebutton", "share", true}, {"share", "Share", false}, {"", "share", false}};
  for (const auto& [disabled, feature, expected] : cases) {
    SummaryModel summary;
    summary.disableInReview = disabled;
    EXPECT_EQ(summary.DisabledThisInReview(feature), expected) << disabled << " " << feature;
  }
  EXPECT_EQ(Eval(R"(SummaryModel.HandleJson('{"disableInReview": "ads"}')
                    return SummaryModel.Instance:DisabledThisInReview("ads"), SummaryModel.isLoadFinish)"),
            "true,true");
}

}  // namespace
