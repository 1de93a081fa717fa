/*
 * Keeps two clocks for the running game, one for the whole game and one for the current page, each
 * made of a start time and the seconds already banked. Bridge events for adverts, and the app's
 * own pause, bank the open spans through Interrupt and restart both clocks through Continue.
 * EnterPage moves the page clock into a total for the page being left. The empty game name means
 * that nothing runs, and the quit handler sends the totals through the tracker. Each sub-game
 * start also runs a Lua text in that sub-game's host.
 */
#include "platform/tracking/bf_utils.h"

#include "bridge/bridge.h"
#include "core/net/server_clock.h"
#include "core/settings/setting_reader.h"
#include "platform/tracking/brightfold_helper.h"

namespace plumwick {

// __newindex fires only for names that the copy lacks, so a write to a copied name stays in the
// copy and other writes reach the class.
const char BFUtils::kSubGameHook[] = R"lua(
local old = ZNUtils
local copy = {}
for key, value in pairs(old) do copy[key] = value end
copy.onAdsClick = old.OnAdsClick
copy.onInterstitialStart = old.OnInterstitialStart
copy.onInterstitialStop = old.OnInterstitialStop
copy.onInterstitialFail = old.OnInterstitialFail
-- Fields and properties are not among what pairs yields, since a copy of them would go stale: they stay with the class.
setmetatable(copy, {__index = old, __newindex = old})
ZNUtils = copy
)lua";

BFUtils::Hooks& BFUtils::GetHooks() { return kiln::Service<Hooks>(); }

kiln::DateTime BFUtils::GetServerDateTimeNow() { return ServerClock::GetServerDateTimeNow(); }

double BFUtils::SecondsSince(const kiln::DateTime& start) {
  return static_cast<double>(GetServerDateTimeNow().ToSeconds() - start.ToSeconds());
}

void BFUtils::Init() {
  ComponentSingleton::Init();
  ZNUtils::BridgeEvents& bridge = ZNUtils::Events();
  bridge.OnInterstitialStart.Add(this, [this] { Interrupt(); });
  bridge.OnGetFreeRewardVideoStart.Add(this, [this](const std::string&, int) { Interrupt(); });
  bridge.OnInterstitialStop.Add(this, [this] { Continue(); });
  bridge.OnGetFreeRewardVideoClose.Add(this, [this](const std::string&, int) { Continue(); });
  GetHooks().onSubGameStarted.Add(this, [this] { RunHook(); });
}

void BFUtils::RunHook() { GetHooks().runInSubGameHost(kSubGameHook); }

// Does not settle a game that still runs: its open span is dropped, also from mainappPlaytime,
// unless EndGame came first.
void BFUtils::StartGame(const std::string& gameName) {
  m_Playtime = 0;
  m_SessionStartTime = GetServerDateTimeNow();
  m_GameName = gameName;
  m_PagePlayTimeDict.clear();
  m_TempPagePlayTime = 0;
  m_PageSessionStartTime = GetServerDateTimeNow();
}

// Moving the start to now keeps a second call from counting the span again. With 40 seconds banked
// and 10 open, m_Playtime becomes 50 and the main app's share grows by 10.
void BFUtils::SettlePlayTime() {
  const double span = SecondsSince(m_SessionStartTime);
  m_Playtime += span;
  m_SessionStartTime = GetServerDateTimeNow();
  if (m_GameName == kMainApp) mainappPlaytime += span;
}

// Settles before clearing the name, because SettlePlayTime compares the name to credit the main
// app. m_Playtime stays readable until the next StartGame.
void BFUtils::EndGame(const std::string&) {
  SettlePlayTime();
  m_GameName.clear();
}

void BFUtils::EnterPage(std::string pageNumber, std::string lastPageNumber) {
  m_CurrentPage = std::move(pageNumber);
  if (!lastPageNumber.empty()) {
    m_TempPagePlayTime += SecondsSince(m_PageSessionStartTime);
    m_PageSessionStartTime = GetServerDateTimeNow();
    // Adds to the entry, so a page visited twice has one sum. With 5 seconds banked by Interrupt
    // and 3 since Continue, the page gets 8.
    m_PagePlayTimeDict[lastPageNumber] += m_TempPagePlayTime;
  }
  m_TempPagePlayTime = 0;
}

void BFUtils::Interrupt() {
  if (!IsGameRunning()) return;
  SettlePlayTime();
  m_TempPagePlayTime += SecondsSince(m_PageSessionStartTime);
  m_PageSessionStartTime = GetServerDateTimeNow();
}

// Overwrites both starts without banking: after Interrupt at 100 and Continue at 130, those 30
// seconds count nowhere.
void BFUtils::Continue() {
  if (!IsGameRunning()) return;
  m_SessionStartTime = GetServerDateTimeNow();
  m_PageSessionStartTime = GetServerDateTimeNow();
}

std::string BFUtils::GetPagePlayTimeDictString() const {
  std::string text = "{";
  for (const auto& [page, seconds] : m_PagePlayTimeDict) {
    text += fmt::format("{}:{},", page, static_cast<int64_t>(std::trunc(seconds)));
  }
  return text + "}";
}

void BFUtils::OnApplicationPause(bool pauseStatus) { pauseStatus ? Interrupt() : Continue(); }

void BFUtils::OnApplicationQuit() {
  if (!IsGameRunning() || m_GameName == kMainApp) return;
  // Closes the open page first, since the dictionary text sent below holds only booked pages.
  EnterPage("", m_CurrentPage);
  if (Settings().isSingleGameApp) return;
  m_Playtime += SecondsSince(m_SessionStartTime);
  BrightfoldHelper::Track("gameEnd", {m_Playtime, m_GameName, std::string(), GetPagePlayTimeDictString()});
}

void BFUtils::Describe(kiln::Class<BFUtils>& c) {
  DescribeSingleton(c)
      .Field("BFInterstitialSource", &BFUtils::BFInterstitialSource)
      .Field("mainappPlaytime", &BFUtils::mainappPlaytime)
      .Property("playtime", &BFUtils::playtime)
      .Property("gameName", &BFUtils::gameName)
      .Method("StartGame", &BFUtils::StartGame)
      .Names({"gameName"})
      .Method("EndGame", &BFUtils::EndGame)
      .Names({"gameName"})
      .Method("EnterPage", &BFUtils::EnterPage)
      .Names({"pageNumber", "lastPageNumber"})
      .Method("SettlePlayTime", &BFUtils::SettlePlayTime)
      .Method("GetPagePlayTimeDictString", &BFUtils::GetPagePlayTimeDictString)
      .Method("OnApplicationPause", &BFUtils::OnApplicationPause)
      .Names({"pauseStatus"})
      .Method("OnApplicationQuit", &BFUtils::OnApplicationQuit);
}

KILN_CLASS(BFUtils);

}  // namespace plumwick
