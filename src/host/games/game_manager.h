#pragma once

#include "core/component_singleton.h"
#include "host/catalogue/local_game_state_info.h"

namespace plumwick {

/// Takes the app into a sub-game: its folder, its pack and its Lua host, then tells whoever listens. Creating it
/// installs the rule by which downloads find a game's pack on the server. It also looks games up in the catalogue that
/// the scripts give it and in the summary accepted last.
class GameManager : public ComponentSingleton<GameManager> {
 public:
  /// Returns at once; the start takes a few frames, and ends by raising onStartGameCallback.
  void StartGame(const std::string& gameName);

  /// The server URL, then "game/", the game, its version and "/AssetBundle/".
  static std::string CalcAssetBundleDownloadURLBySubGame(const std::string& url, const std::string& gamename);

  /// The summary accepted last; null before the first.
  static std::shared_ptr<SummaryModel> SummaryInfo();

  /// Null for a game that localGameStateInfo does not hold, and while the scripts have set none.
  std::shared_ptr<GameStateInfo> GetGameStateInfo(const std::string& gameName) const;

  /// The summary's record of the game. Throws an Error for a game that it does not hold, or without a summary.
  AppResInfo GetAppResInfo(const std::string& gameName) const;

  static void Describe(kiln::Class<GameManager>& c);

  /// The local catalogue, which the scripts set; the host never does.
  std::shared_ptr<LocalGameStateInfo> localGameStateInfo;
  kiln::Event<> onStartGameCallback;

 protected:
  void OnCreate() override;

 private:
  static kiln::Routine Start(kiln::Ref<GameManager> manager, std::string gameName);
};

/// The app summary's versions, which its own floor supplies. Without it, or for a game that it does not know, the
/// main app's version holds, and 0 without that.
struct SummaryVersions {
  kiln::Callback<std::optional<int64_t>(const std::string& gameName)> versionOf;
  kiln::Callback<std::optional<int64_t>()> mainAppVersion;
};

SummaryVersions& GetSummaryVersions();

}  // namespace plumwick
