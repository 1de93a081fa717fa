#pragma once

#include <deque>

#include "content/downloads/game_downloader.h"
#include "core/component_singleton.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// The queue through which scripts download sub-game packs and check their update sizes. It keeps one GameDownloader a
/// game, each on a child object of its own, starts queued requests from a tick that runs once a second while there is
/// work, keeps at most MAX_WORKER full downloads counted as running, and passes on every downloader's events.
class GameDownloaderManager : public ComponentSingleton<GameDownloaderManager> {
 public:
  static constexpr int MAX_WORKER = 5;

  /// A request waiting for its tick. The downloader is the game's when the request was queued.
  struct TaskInfo {
    /// False when the request is dropped: its downloader was cancelled, aborted or removed meanwhile.
    bool Start() const;

    std::vector<std::string> url_group;
    std::string gamePackName;
    bool isCheckDownloadSize = false;
    kiln::Ref<GameDownloader> downloader;
  };

  void StartDownload(const std::vector<std::string>& url_group, const std::string& gamePackName);
  void StartDownload(const std::string& url, const std::string& gamePackName);
  void StartCheckDownloadSize(const std::vector<std::string>& url_group, const std::string& gamePackName);
  void StartCheckDownloadSize(const std::string& url, const std::string& gamePackName);

  /// A game without a downloader gets one, which ends cancelled (or aborted).
  void CancelDownload(const std::string& gamePackName);
  void AbortDownload(const std::string& gamePackName);

  /// Downloaders whose last start was a full download, finished ones among them until a tick removes them.
  int DownloadingCount() const;

  /// Creates nothing.
  kiln::Ref<GameDownloader> GetDownloader(const std::string& gamePackName) const;

  static void Describe(kiln::Class<GameDownloaderManager>& c);

  kiln::Event<kiln::Ref<GameDownloader>> OnUpdate;
  kiln::Event<kiln::Ref<GameDownloader>> OnDone;
  kiln::Event<kiln::Ref<GameDownloader>, emErrorCode, std::string> OnError;

 protected:
  void OnTeardown() override;

 private:
  void AddTask(std::vector<std::string> url_group, const std::string& gamePackName, bool isCheckDownloadSize);
  void StartChecking();
  kiln::Routine CheckTasks();

  /// The game's downloader, cancelled and reset if it was there already.
  kiln::Ref<GameDownloader> CreateDownloader(const std::string& gamePackName);

  kiln::OrderedMap<std::string, kiln::Ref<GameDownloader>> _downloaders;
  std::deque<TaskInfo> _taksQueue;
  bool isRunning = false;
};

}  // namespace plumwick
