#include "host/games/game_manager.h"

#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/loading/resources_manager.h"
#include "content/packs/common.h"
#include "host/lua/lua_manager.h"

namespace plumwick {

using namespace kiln;

SummaryVersions& GetSummaryVersions() { return Service<SummaryVersions>(); }

void GameManager::OnCreate() {
  ComponentSingleton::OnCreate();
  if (IsRegistered()) Common::GetAssetBundleDownloadURLBySubGameFunc() = &CalcAssetBundleDownloadURLBySubGame;
}

void GameManager::StartGame(const std::string& gameName) { StartRoutine(Start(this, gameName)); }

Routine GameManager::Start(Ref<GameManager> manager, std::string gameName) {
  ResourcesManager::SetGameFolderName(gameName);
  if (const Ref<AssetBundleSubGameManager> pack = AssetBundleSubGameManager::Instance()) pack->Relaunch(gameName);
  const Wait settled = Until(&AssetBundleSubGameManager::IsSettled);
  co_await settled;
  co_await LuaManager::RestartGame(LuaManager::Instance());
  co_await NextFrame();
  if (manager) manager->onStartGameCallback.Raise();
}

std::string GameManager::CalcAssetBundleDownloadURLBySubGame(const std::string& url, const std::string& gamename) {
  // An empty address names no server: it stays empty, so that the download fails for want of an address instead of
  // asking for a path with no host.
  if (url.empty()) return {};
  const SummaryVersions& summary = GetSummaryVersions();
  std::optional<int64_t> version = summary.versionOf ? summary.versionOf(gamename) : std::nullopt;
  if (!version && summary.mainAppVersion) version = summary.mainAppVersion();
  return fmt::format("{}{}game/{}/{}/AssetBundle/", url, url.ends_with('/') ? "" : "/", gamename, version.value_or(0));
}

std::shared_ptr<SummaryModel> GameManager::SummaryInfo() { return SummaryModel::Instance(); }

std::shared_ptr<GameStateInfo> GameManager::GetGameStateInfo(const std::string& gameName) const {
  return localGameStateInfo ? localGameStateInfo->GetGameStateInfo(gameName) : nullptr;
}

AppResInfo GameManager::GetAppResInfo(const std::string& gameName) const {
  const std::shared_ptr<SummaryModel> summary = SummaryInfo();
  if (!summary) throw Error("there is no app summary to find the game {} in", gameName);
  const auto found = summary->gameconfig.find(gameName);
  if (found == summary->gameconfig.end()) throw Error("the app summary has no game {}", gameName);
  return found->second;
}

void GameManager::Describe(Class<GameManager>& c) {
  DescribeSingleton(c)
      .Summary("Starts a sub-game by name (GameManager.Instance:StartGame(\"hello\")) and looks up the games' records")
      .Field("localGameStateInfo", &GameManager::localGameStateInfo)
      .Event("onStartGameCallback", &GameManager::onStartGameCallback)
      .StaticProperty("SummaryInfo", &GameManager::SummaryInfo)
      .Method("StartGame", &GameManager::StartGame)
      .Names({"gameName"})
      .Static("CalcAssetBundleDownloadURLBySubGame", &GameManager::CalcAssetBundleDownloadURLBySubGame)
      .Names({"url", "gamename"})
      .Method("GetGameStateInfo", &GameManager::GetGameStateInfo)
      .Names({"gameName"})
      .Method("GetAppResInfo", &GameManager::GetAppResInfo)
      .Names({"gameName"});
}

KILN_CLASS(GameManager);

}  // namespace plumwick
