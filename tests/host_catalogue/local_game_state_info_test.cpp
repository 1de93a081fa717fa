#include "host/catalogue/local_game_state_info.h"

#include "core/settings/setting_reader.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/net/url.h"
#include "kiln/system/preferences.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace {

using namespace plumwick;
using namespace testing;
using test::HttpServer;

std::string Png(int width, int height) { return kiln::Pixels(width, height, {255, 0, 0, 255}).EncodePng(); }

class LocalGameStateInfoTest : public test::EngineTest {
 protected:
  void Serve(const std::string& path, const std::string& bytes) {
    server.On(path, {.body = bytes, .headers = {{"Last-Modified", kiln::FormatHttpDate(1'700'000'000)}}});
  }

  void Run(kiln::Routine routine) {
    const auto running = kiln::SceneObject::Create("Host")->GetTransform().StartRoutine(std::move(routine));
    EXPECT_TRUE(StepUntil([&] { return running->IsDone(); }));
  }

  std::shared_ptr<GameStateInfo> AddGame(const std::string& name) {
    auto game = std::make_shared<GameStateInfo>();
    game->gameName = name;
    LocalGameStateInfo::Instance()->mLocalGameStateInfo[name] = game;
    return game;
  }

  void AcceptSummary(const std::string& gameconfig, const std::string& banner = "[]") {
    ASSERT_TRUE(SummaryModel::HandleJson(
        fmt::format(R"({{"gameconfig": {{"paint": {}}}, "banner": {}}})", gameconfig, banner)));
  }

  kiln::Path Cache(const std::string& relative) const { return folder / "cache" / relative; }

  HttpServer server;
};

TEST_F(LocalGameStateInfoTest, TheCatalogueComesBackInANewRunAsItWasSaved) {
  EXPECT_THAT(LocalGameStateInfo::Instance()->GetGameList(), IsEmpty());
  AddGame("paint")->version = 7;
  AddGame("castle")->adPic.push_back({.filename = "a.png", .version = 2, .subtype = "top"});
  ASSERT_TRUE(LocalGameStateInfo::Instance()->Save());
  const std::string text = kiln::ReadFile(folder / "persistent/localgamestateinfo.json");
  EXPECT_THAT(text, StartsWith(R"({"mLocalGameStateInfo":[{"Key":"paint","Value":{"gameName":"paint")"));

  Restart();
  const auto catalogue = LocalGameStateInfo::Instance();
  EXPECT_THAT(catalogue->GetGameList(), ElementsAre("paint", "castle"));
  EXPECT_EQ(catalogue->GetGameStateInfo("paint")->version, 7);
  EXPECT_EQ(catalogue->GetGameStateInfo("castle")->adPic.at(0).subtype, "top");

  folder.Write("persistent/localgamestateinfo.json", R"({"mLocalGameStateInfo": {"jelly": {"gameName": "jelly"}}})");
  Restart();
  EXPECT_THAT(LocalGameStateInfo::Instance()->GetGameList(), ElementsAre("jelly"));
}

TEST_F(LocalGameStateInfoTest, PicturesFollowTheSummaryAndAMissingFileIsFetchedAgain) {
  const auto game = AddGame("paint");
  Serve("/pics/icon/paint/3/icon.png", Png(80, 80));
  Serve("/pics/adc/top/paint/5/ad.png", Png(100, 100));
  Serve("/pics/adc/top/paint/1/small.png", Png(32, 100));
  AcceptSummary(fmt::format(R"({{"url_prefix": "{}", "icon": {{"filename": "icon.png", "version": 3}},
      "adPic": [{{"type": "video", "filename": "v.mp4", "version": 1, "subtype": "top"}},
                {{"filename": "ad.png", "version": 5, "subtype": "top"}},
                {{"filename": "small.png", "version": 1, "subtype": "top"}}]}})",
                            server.Url("/pics")));
  int icons = 0;
  game->OnIconDownloadCallback.Add(kiln::Owner(), [&](std::shared_ptr<IconInfo>) { ++icons; });
  Run(GameStateInfo::DownloadIcon(game));
  Run(GameStateInfo::DownloadAdPic(game));
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(game->iconInfo->version, 3);
  ASSERT_TRUE(game->GetIcon());
  EXPECT_EQ(game->GetIcon()->Width(), 80);
  ASSERT_EQ(game->adPic.size(), 3u);
  EXPECT_EQ(game->adPic[0].version, 0) << "a video is not fetched";
  EXPECT_EQ(game->adPic[1].version, 5);

  const auto textures = LocalGameStateInfo::Instance()->GetAdPicTexture("paint", "top");
  ASSERT_TRUE(textures);
  EXPECT_EQ(textures->size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Cache("paint/imgs/small.png"))) << "too small a picture is deleted";
  EXPECT_EQ(LocalGameStateInfo::Instance()->GetAdPicTexture("paint", "bottom"), std::nullopt);
  EXPECT_THAT(LocalGameStateInfo::Instance()->GetAdPicTexture("unknown", "top").value(), IsEmpty());

  std::filesystem::remove(Cache("paint/icon/icon.png"));
  Run(GameStateInfo::DownloadIcon(game));
  EXPECT_EQ(icons, 2);
  EXPECT_EQ(server.Requests("/pics/icon/paint/3/icon.png").size(), 2u);
}

TEST_F(LocalGameStateInfoTest, NamesFromTheServerStayInsideTheCache) {
  const auto game = AddGame("paint");
  server.On("/*", {.body = Png(80, 80)});
  AcceptSummary(fmt::format(R"({{"url_prefix": "{}", "icon": {{"filename": "../../../escape.png", "version": 3}}}})",
                            server.Url("/pics")),
                fmt::format(R"([{{"app": "../..", "url_prefix": "{}", "filename": "b.png", "version": 1}}])",
                            server.Url("/pics")));
  Run(GameStateInfo::DownloadIcon(game));
  Run(LocalGameStateInfo::DownloadBanner());
  EXPECT_FALSE(std::filesystem::exists(folder / "escape.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b.png"));
  EXPECT_TRUE(server.Requests().empty());
  TakeErrors();
}

TEST_F(LocalGameStateInfoTest, TheCacheIsClearedOncePerVersionWhenTheSettingsAskForIt) {
  AddGame("paint");
  folder.Write("persistent/AssetBundle/mainapp/AssetBundle", "x");
  folder.Write("cache/paint/icon/icon.png", "x");
  folder.Write("cache/other/keep.png", "x");
  ClearErrorCache();
  EXPECT_TRUE(std::filesystem::exists(folder / "persistent/AssetBundle")) << "off by default";

  Settings().IsClearCache = true;
  ClearErrorCache();
  EXPECT_FALSE(std::filesystem::exists(folder / "persistent/AssetBundle"));
  EXPECT_FALSE(std::filesystem::exists(folder / "cache/paint"));
  EXPECT_TRUE(std::filesystem::exists(folder / "cache/other/keep.png"));
  folder.Write("persistent/AssetBundle/mainapp/AssetBundle", "x");
  ClearErrorCache();
  EXPECT_TRUE(std::filesystem::exists(folder / "persistent/AssetBundle/mainapp/AssetBundle"));
}

}  // namespace

namespace {

TEST_F(LocalGameStateInfoTest, ScriptsFillTheCatalogueAndHearOfStateChanges) {
  EXPECT_EQ(Eval(R"(
    local game = GameStateInfo()
    game.gameName = "paint"
    LocalGameStateInfo.Instance.mLocalGameStateInfo.paint = game
    local heard
    game.OnGameStateChangeCallback:Add(function(name) heard = name end)
    game:SetGameState(GameState.Latest)
    LocalGameStateInfo.Instance:Save()
    return #LocalGameStateInfo.Instance:GetGameList(), heard, game:GetGameState(),
           GamePath.GetIconFolder("paint"):sub(-12), LocalGameStateInfo.Instance:GetGameStateInfo("paint") == game)"),
            "1,paint,2,/paint/icon/,true");
  EXPECT_THAT(kiln::ReadFile(folder / "persistent/localgamestateinfo.json"), HasSubstr(R"("gameState":2)"));
}

}  // namespace
