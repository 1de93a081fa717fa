#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/catalogue/summary_model.h"
#include "kiln/graphics/textures/texture.h"

namespace plumwick {

enum class GameState { NotInstall = 0, CanUpdate = 1, Latest = 2 };

/// The per-game picture caches below the temporary cache folder. Each folder ends in "/". A game name that would
/// lead out of the cache folder is refused with an Error.
namespace GamePath {

std::string GetIconFolder(const std::string& game);
std::string GetAdPicFolder(const std::string& game);
std::string GetBannerFolder(const std::string& game);

}  // namespace GamePath

struct MainAppStateInfo {
  static void Describe(kiln::Class<MainAppStateInfo>& c);

  std::string minVersion;
  int64_t version = 0;
};

/// What the device knows of one sub-game between runs: what the scripts last set, and the pictures in its cache.
class GameStateInfo : public std::enable_shared_from_this<GameStateInfo> {
 public:
  int32_t GetGameState() const { return gameState; }

  /// Tells the listeners also when the state stays as it was.
  void SetGameState(int32_t state);

  /// None when the cached icon is missing or not a picture.
  std::shared_ptr<kiln::Texture> GetIcon() const;

  /// Bring the cached icon, and the advertising pictures, up to date with the summary, then save the catalogue. A
  /// failed download ends the routine without saving.
  static kiln::Routine DownloadIcon(std::shared_ptr<GameStateInfo> game);
  static kiln::Routine DownloadAdPic(std::shared_ptr<GameStateInfo> game);

  static void Describe(kiln::Class<GameStateInfo>& c);

  std::string gameName;
  int32_t gameState = static_cast<int32_t>(GameState::NotInstall);
  bool isNewGame = false;
  std::string showName;
  int64_t version = 0;
  std::shared_ptr<IconInfo> iconInfo = std::make_shared<IconInfo>();
  std::vector<AdPicInfo> adPic;

  kiln::Event<AdPicInfo, int32_t> OnAdPicDownloadCallback;
  kiln::Event<std::shared_ptr<IconInfo>> OnIconDownloadCallback;
  kiln::Event<std::string> OnGameStateChangeCallback;
};

/// The local sub-game catalogue, kept in "localgamestateinfo.json" in the persistent data folder. The scripts fill it;
/// its routines bring the cached pictures up to date with the summary. Main thread only.
class LocalGameStateInfo : public std::enable_shared_from_this<LocalGameStateInfo> {
 public:
  /// The catalogue, read from its file on first use; an empty one when the file is missing or damaged.
  static std::shared_ptr<LocalGameStateInfo> Instance();
  static std::shared_ptr<LocalGameStateInfo> Load();
  static std::string localGameStateInfoFileName();

  /// Replaces the file whole. False, and logged, on failure.
  bool Save() const;

  std::vector<std::string> GetGameList() const;
  std::shared_ptr<GameStateInfo> GetGameStateInfo(const std::string& gamename) const;
  std::shared_ptr<BannerInfo> GetBannerInfo(const std::string& gamename) const;
  std::shared_ptr<kiln::Texture> GetBannerTexture(const std::string& gameName) const;

  /// The pictures of that placement; empty for an unknown game, none when no picture has that placement. A picture
  /// under 64 pixels wide or high is deleted, so that the next download fetches it again.
  std::optional<std::vector<std::shared_ptr<kiln::Texture>>> GetAdPicTexture(const std::string& gameName,
                                                                             const std::string& subType) const;
  std::shared_ptr<kiln::Texture> GetAdPicTexture(const std::string& gameName, int32_t sortNo) const;

  /// Waits for a summary, then brings the cached banners up to date with it and saves the catalogue.
  static kiln::Routine DownloadBanner();

  static void Describe(kiln::Class<LocalGameStateInfo>& c);

  kiln::OrderedMap<std::string, std::shared_ptr<GameStateInfo>> mLocalGameStateInfo;
  kiln::OrderedMap<std::string, std::shared_ptr<BannerInfo>> mLocalBannerInfoDic;
  std::shared_ptr<MainAppStateInfo> mLocalMainAppStateInfo;
  std::optional<std::string> MainResourcesManifest;
  std::map<std::string, std::string> SugGameResourcesManifest;
  std::map<std::string, std::string> ResAssetBundleInfo;

  kiln::Event<std::shared_ptr<BannerInfo>> OnBannerDownloadCallback;
};

/// Deletes every installed pack and every catalogue game's picture cache, once per app version when the settings ask
/// for it, so that the main-app pack is installed afresh. The main app's launch runs it before its preparation. A
/// failure is logged, and the launch goes on; the clearing is tried again at the next launch.
void ClearErrorCache();

}  // namespace plumwick
