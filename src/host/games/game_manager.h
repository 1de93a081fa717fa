#pragma once

#include "core/component_singleton.h"

namespace plumwick {

/// Takes the app into a sub-game: its folder, its pack and its Lua host, then tells whoever listens. Creating it
/// installs the rule by which downloads find a game's pack on the server.
class GameManager : public ComponentSingleton<GameManager> {
 public:
  /// Returns at once; the start takes a few frames, and ends by raising onStartGameCallback.
  void StartGame(const std::string& gameName);

  /// The server URL, then "game/", the game, its version and "/AssetBundle/".
  static std::string CalcAssetBundleDownloadURLBySubGame(const std::string& url, const std::string& gamename);

  static void Describe(kiln::Class<GameManager>& c);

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
