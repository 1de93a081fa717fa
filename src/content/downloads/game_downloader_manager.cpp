#include "content/downloads/game_downloader_manager.h"

#include "core/g.h"

namespace plumwick {

using namespace kiln;

bool GameDownloaderManager::TaskInfo::Start() const {
  if (!downloader || downloader->IsDone()) return false;
  downloader->Reset();
  std::vector<std::string> urls = url_group;
  return isCheckDownloadSize ? downloader->StartCheckDownloadSize(urls, gamePackName)
                             : downloader->StartDownload(urls, gamePackName);
}

void GameDownloaderManager::StartDownload(const std::vector<std::string>& url_group, const std::string& gamePackName) {
  AddTask(url_group, gamePackName, false);
}

void GameDownloaderManager::StartDownload(const std::string& url, const std::string& gamePackName) {
  AddTask({url}, gamePackName, false);
}

void GameDownloaderManager::StartCheckDownloadSize(const std::vector<std::string>& url_group,
                                                   const std::string& gamePackName) {
  AddTask(url_group, gamePackName, true);
}

void GameDownloaderManager::StartCheckDownloadSize(const std::string& url, const std::string& gamePackName) {
  AddTask({url}, gamePackName, true);
}

void GameDownloaderManager::CancelDownload(const std::string& gamePackName) {
  CreateDownloader(gamePackName)->CancelDownload();
}

void GameDownloaderManager::AbortDownload(const std::string& gamePackName) {
  CreateDownloader(gamePackName)->AbortDownload();
}

int GameDownloaderManager::DownloadingCount() const {
  return static_cast<int>(std::ranges::count_if(
      _downloaders, [](const auto& entry) { return entry.second && entry.second->IsDownload(); }));
}

Ref<GameDownloader> GameDownloaderManager::GetDownloader(const std::string& gamePackName) const {
  const auto found = _downloaders.find(gamePackName);
  return found == _downloaders.end() ? nullptr : found->second;
}

void GameDownloaderManager::AddTask(std::vector<std::string> url_group, const std::string& gamePackName,
                                    bool isCheckDownloadSize) {
  StartChecking();
  const Ref<GameDownloader> downloader = CreateDownloader(gamePackName);
  _taksQueue.push_back({std::move(url_group), gamePackName, isCheckDownloadSize, downloader});
}

void GameDownloaderManager::StartChecking() {
  if (isRunning) return;
  isRunning = true;
  StartRoutine(CheckTasks());
}

Routine GameDownloaderManager::CheckTasks() {
  while (isRunning) {
    const int counted = DownloadingCount();
    for (int started = counted; started < MAX_WORKER && !_taksQueue.empty(); ++started) {
      const TaskInfo task = std::move(_taksQueue.front());
      _taksQueue.pop_front();
      task.Start();
    }
    co_await G::OneSecond;
    const auto done =
        std::ranges::find_if(_downloaders, [](const auto& entry) { return !entry.second || entry.second->IsDone(); });
    if (done != _downloaders.end()) {
      if (done->second) done->second->Object().Destroy();
      _downloaders.erase(done->first);
    }
    if (counted == 0 && _taksQueue.empty()) isRunning = false;
  }
  co_await NextFrame();
}

Ref<GameDownloader> GameDownloaderManager::CreateDownloader(const std::string& gamePackName) {
  if (const auto found = _downloaders.find(gamePackName); found != _downloaders.end() && found->second) {
    found->second->CancelDownload();
    found->second->Reset();
    return found->second;
  }
  const Ref<SceneObject> object = SceneObject::Create(gamePackName, GetTransform());
  const Ref<GameDownloader> downloader = object->AddComponent<GameDownloader>();
  downloader->GamePackName = gamePackName;
  downloader->OnUpdate = GameDownloader::Listener(Owner(this), [this](Ref<GameDownloader> changed) {
    if (OnUpdate.HasSubscribers()) OnUpdate.Raise(changed);
  });
  downloader->OnDone = GameDownloader::Listener(Owner(this), [this](Ref<GameDownloader> done) {
    if (OnDone.HasSubscribers()) OnDone.Raise(done);
  });
  downloader->OnError = GameDownloader::ErrorListener(
      Owner(this), [this](Ref<GameDownloader> failed, emErrorCode code, std::string message) {
        if (OnError.HasSubscribers()) OnError.Raise(failed, code, message);
      });
  _downloaders[gamePackName] = downloader;
  return downloader;
}

void GameDownloaderManager::OnTeardown() {
  ComponentSingleton::OnTeardown();
  // The app's quitting stops those that run or wait for their turn: each ends as aborted, to the scripts too, rather
  // than as a cancel asked for. One that has ended keeps the end that the scripts were told.
  for (const auto& [name, downloader] : _downloaders) {
    if (downloader && !downloader->IsDone()) downloader->AbortDownload();
  }
}

void GameDownloaderManager::Describe(Class<GameDownloaderManager>& c) {
  c.Summary("Downloads and installs a game's pack: StartDownload(server, game), then OnDone or OnError");
  using Self = GameDownloaderManager;
  using List = const std::vector<std::string>&;
  using Name = const std::string&;
  DescribeSingleton(c)
      .Constant("MAX_WORKER", MAX_WORKER)
      .Method("StartDownload", static_cast<void (Self::*)(List, Name)>(&Self::StartDownload))
      .Names({"url_group", "gamePackName"})
      .Method("StartDownload", static_cast<void (Self::*)(Name, Name)>(&Self::StartDownload))
      .Names({"url", "gamePackName"})
      .Method("StartCheckDownloadSize", static_cast<void (Self::*)(List, Name)>(&Self::StartCheckDownloadSize))
      .Names({"url_group", "gamePackName"})
      .Method("StartCheckDownloadSize", static_cast<void (Self::*)(Name, Name)>(&Self::StartCheckDownloadSize))
      .Names({"url", "gamePackName"})
      .Method("CancelDownload", &Self::CancelDownload)
      .Names({"gamePackName"})
      .Method("AbortDownload", &Self::AbortDownload)
      .Names({"gamePackName"})
      .Method("GetDownloader", &Self::GetDownloader)
      .Names({"gamePackName"})
      .Property("DownloadingCount", &Self::DownloadingCount)
      .Event("OnUpdate", &Self::OnUpdate)
      .Event("OnDone", &Self::OnDone)
      .Event("OnError", &Self::OnError);
}

KILN_CLASS(GameDownloaderManager);

}  // namespace plumwick
