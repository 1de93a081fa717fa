#pragma once

#include "core/component_singleton.h"
#include "kiln/system/calendar.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// How long the child plays: per started game ("MainApp" for the main app), per page of it, and the main app's share
/// since the tracker last reported it. Time in the background, or watching an interstitial or a reward video, is not
/// counted. All times come from the server clock.
class BFUtils : public ComponentSingleton<BFUtils> {
 public:
  /// What the floors above lend the service. Scripts see none of this.
  struct Hooks {
    /// The app raises it at every sub-game start, one frame after the sub-game's host has started.
    kiln::Event<> onSubGameStarted;
    /// Runs Lua text in the sub-game's host, logging no failure. Until the app fills it, nothing runs.
    kiln::Callback<void(const std::string&)> runInSubGameHost;
  };

  static Hooks& GetHooks();

  /// What runs in the sub-game's host at every start: it gives its ZNUtils lower-camel names for four events.
  static const char kSubGameHook[];

  static constexpr char kMainApp[] = "MainApp";

  void StartGame(const std::string& gameName);
  /// The argument is not used.
  void EndGame(const std::string& gameName);
  /// Books the time since the last page change to `lastPageNumber`, unless that is empty.
  void EnterPage(std::string pageNumber, std::string lastPageNumber);
  /// Moves the time since the last settling into the game's play time, and the main app's share.
  void SettlePlayTime();
  /// "{1:12,2:3,}": whole seconds by page, in the order in which the pages were first booked.
  std::string GetPagePlayTimeDictString() const;
  void OnApplicationPause(bool pauseStatus);
  /// Reports the running sub-game's time as "gameEnd", unless the app is a single game.
  void OnApplicationQuit();

  double playtime() const { return m_Playtime; }
  const std::string& gameName() const { return m_GameName; }

  static kiln::DateTime GetServerDateTimeNow();

  static void Describe(kiln::Class<BFUtils>& c);

  int BFInterstitialSource = 0;
  double mainappPlaytime = 0;

 private:
  void Init() override;
  void OnPause(bool paused) override { OnApplicationPause(paused); }
  void OnQuit() override { OnApplicationQuit(); }

  bool IsGameRunning() const { return !m_GameName.empty(); }
  void Interrupt();
  void Continue();
  void RunHook();

  static double SecondsSince(const kiln::DateTime& start);

  double m_Playtime = 0;
  kiln::DateTime m_SessionStartTime;
  std::string m_GameName;
  kiln::OrderedMap<std::string, double> m_PagePlayTimeDict;
  double m_TempPagePlayTime = 0;
  kiln::DateTime m_PageSessionStartTime;
  std::string m_CurrentPage;
};

}  // namespace plumwick
