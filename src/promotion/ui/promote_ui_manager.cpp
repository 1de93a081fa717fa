/*
 * Counts the kinds of promotional UI on screen, hides or restores the big more-games buttons by
 * that count, and opens house interstitials. Bridge events set a flag in the shared State and then
 * call CheckAdStatus, which refreshes the list of buttons and the count. isMoreGameCanShow reads
 * the count as the last check left it. ShowAds decides whether a slot tries ShowInterstitial
 * before it falls to Chartboost.
 */
#include "promotion/ui/promote_ui_manager.h"

#include "bridge/ads.h"
#include "bridge/bridge.h"
#include "bridge/device_facts.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/random.h"
#include "promotion/entries/embeded_more_game_script.h"
#include "promotion/manager/promote_manager.h"
#include "promotion/panels/interstitial_pic_panel.h"
#include "promotion/panels/interstitial_replies.h"
#include "promotion/panels/interstitial_video_panel.h"

namespace plumwick {
namespace {

constexpr char kHandlersChannel[] = "GOOGLE_PLAY";
constexpr int kHouseSlots = 4;

/// The flag that each bridge event sets, and its line.
struct Handler {
  // A pointer to a member, so that each row of the table can name its event and InitCallback can
  // subscribe to them all in one loop.
  kiln::Event<> ZNUtils::BridgeEvents::*event;
  const char* name;
  bool value;
  // A row with neither this nor isInterstitial set belongs to the more-games flag.
  bool isBanner;
  bool isInterstitial;
};

constexpr Handler kHandlers[] = {
    {&ZNUtils::BridgeEvents::OnBannerShow, "OnBannerShow", true, true, false},
    {&ZNUtils::BridgeEvents::OnBannerHide, "OnBannerHide", false, true, false},
    {&ZNUtils::BridgeEvents::OnInterstitialStart, "OnInterstitialStart", true, false, true},
    {&ZNUtils::BridgeEvents::OnInterstitialStop, "OnInterstitialStop", false, false, true},
    {&ZNUtils::BridgeEvents::OnMoreGameShow, "OnMoreGameShow", true, false, false},
    {&ZNUtils::BridgeEvents::OnMoreGameHide, "OnMoreGameHide", false, false, false},
};

/// Made once a run, so that a second InitCallback subscribes the same ones again.
struct Handlers {
  std::vector<kiln::Event<>::Subscriber> subscribers;
};

}  // namespace

void PromoteUIManager::InitCallback() {
  if (ZNUtils::GetChannelName() != kHandlersChannel) return;
  Handlers& handlers = kiln::Service<Handlers>();
  // Filled on the first call only, in the order of kHandlers. The loop below pairs subscribers and
  // events by index and relies on that order.
  if (handlers.subscribers.empty()) {
    for (const Handler& handler : kHandlers) {
      handlers.subscribers.emplace_back([handler] {
        kiln::LogInfo("PROMOTE: {}", handler.name);
        State& state = GetState();
        if (handler.isBanner) {
          state.isBannerShow = handler.value;
        } else if (handler.isInterstitial) {
          state.isInterstitialShow = handler.value;
        } else {
          // CheckAdStatus sets this flag again from the buttons that are really visible, so a
          // more-games event mainly causes a recount.
          state.isMoreGameShow = handler.value;
        }
        CheckAdStatus();
      });
    }
  }
  for (size_t i = 0; i < std::size(kHandlers); ++i)
    (ZNUtils::Events().*kHandlers[i].event).Add(handlers.subscribers[i]);
}

void PromoteUIManager::CheckMoreGameStatus() {
  State& state = GetState();
  state.moregameScripts = EmbededMoreGameScript::GetAllVisibleBigMoreGame();
  state.isMoreGameShow = !state.moregameScripts.empty();
}

void PromoteUIManager::CheckAdStatus() {
  CheckMoreGameStatus();
  State& state = GetState();
  // Each kind adds at most one: a banner and three visible buttons make 2, and three buttons alone
  // make 1.
  state.showCount = int(state.isBannerShow) + int(state.isMoreGameShow) + int(state.isInterstitialShow);
  kiln::LogInfo("PROMOTE: showing count = {}", state.showCount);
  // Above one, the visible buttons are hidden and remembered. At exactly one nothing changes, so
  // with a banner still up the hidden buttons stay hidden. At zero they come back.
  if (state.showCount > 1) {
    for (const kiln::Ref<MoreGameBigButton>& button : state.moregameScripts) {
      if (!button) continue;
      kiln::LogInfo("PROMOTE: close {}", button->Object().Name());
      button->Object().SetActive(false);
      state.closedScripts.push_back(button);
    }
  } else if (state.showCount <= 0 && !state.closedScripts.empty()) {
    for (const kiln::Ref<MoreGameBigButton>& button : state.closedScripts) {
      if (!button) continue;
      kiln::LogInfo("PROMOTE: open {}", button->Object().Name());
      button->Object().SetActive(true);
    }
    // Emptied so that a later check doesn't switch the same buttons on again.
    state.closedScripts.clear();
  }
}

bool PromoteUIManager::isMoreGameCanShow() {
  const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
  const bool isEnabled = manager && manager->isMoreGameEnabled();
  // The count matters only on the channel where InitCallback follows the bridge's events.
  // Elsewhere the manager's setting decides alone.
  if (ZNUtils::GetChannelName() == kHandlersChannel) return isEnabled && GetState().showCount <= 0;
  return isEnabled;
}

bool PromoteUIManager::ShowInterstitial() {
  State& state = GetState();
  // Nothing in this class clears the reference. The check relies on it reading as empty once the
  // panel has destroyed its object.
  if (state.instertitialObject) return false;
  const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
  if (!manager || !manager->isInterstitialReady()) {
    kiln::LogInfo("INTERSTITIAL: failed to show interstitial <--- Not data or cached ready");
    return false;
  }
  const bool isVideo = manager->isIntertitialVideo();
  // A video on a 1280 by 720 screen gives "InterstitialPanelVid_L". A square screen counts as "P".
  const std::string name = fmt::format("InterstitialPanel{}_{}", isVideo ? "Vid" : "Pic",
                                       kiln::Screen::Width() > kiln::Screen::Height() ? "L" : "P");
  const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>(name);
  // Returns before the manager's current interstitial is cleared, so a missing template doesn't
  // use it up.
  if (!original) {
    kiln::LogError("INTERSTITIAL: there is no template {}", name);
    return false;
  }
  const kiln::Ref<kiln::SceneObject> panel = kiln::Instantiate(*original);
  // The panel has to outlive a change of scene, since it closes itself.
  panel->KeepAcrossScenes();
  state.instertitialObject = panel;
  InterstitialReplies::Feed(InterstitialReplies::kShown);
  const std::shared_ptr<DisplayInterstitialModel> model = manager->GetInterstitialDisplayModel();
  if (isVideo) {
    if (const kiln::Ref<InterstitialVideoPanel> video = panel->GetComponent<InterstitialVideoPanel>()) {
      video->SetData(model);
    }
  } else if (const kiln::Ref<InterstitialPicPanel> picture = panel->GetComponent<InterstitialPicPanel>()) {
    picture->SetData(model);
  }
  // Cleared only after the kind and the model have been read from the manager. The panel has been
  // given its model by then.
  manager->SetCurrentInterstitial(nullptr);
  return true;
}

void PromoteUIManager::ShowAds(int location) {
  // ShowInterstitial is tried only when the draw gives 0. If it opens nothing, Chartboost gets
  // this slot as well.
  if (kiln::Random::Int(0, kHouseSlots) == 0 && ShowInterstitial()) return;
  ZNAdUtils::ShowChartboost(location);
}

void PromoteUIManager::Describe(kiln::Class<PromoteUIManager>& c) {
  c.StaticField("instertitialObject", &State::instertitialObject)
      .StaticField("isBannerShow", &State::isBannerShow)
      .StaticField("isMoreGameShow", &State::isMoreGameShow)
      .StaticField("isInterstitialShow", &State::isInterstitialShow)
      .StaticField("isRewardShow", &State::isRewardShow)
      .StaticField("moregameScripts", &State::moregameScripts)
      .StaticField("closedScripts", &State::closedScripts)
      .StaticField("showCount", &State::showCount)
      .Static("InitCallback", &InitCallback)
      .Static("ShowInterstitial", &ShowInterstitial)
      .Static("ShowAds", &ShowAds)
      .Names({"location"})
      .StaticProperty("isMoreGameCanShow", &isMoreGameCanShow);
}

KILN_CLASS(PromoteUIManager);

}  // namespace plumwick
