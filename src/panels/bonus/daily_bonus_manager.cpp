/*
 * Decides whether the bonus may open and, if so, builds its panel from a template and returns it
 * configured. Show runs its checks first, so a refused call neither writes the stored day nor
 * creates an object. It then brings the stored day up to date, picks a camera and a template, and
 * fills in the panel, which runs itself from its first frame on. Scripts reach the same function
 * through the registration at the end.
 */
#include "panels/bonus/daily_bonus_manager.h"

#include <algorithm>

#include "kiln/assets/resources.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/preferences.h"

namespace plumwick::DailyBonusManager {

namespace {

/// Why the lists cannot make a panel, or nothing.
std::string FaultOf(const std::vector<std::shared_ptr<kiln::Texture>>& itemIcons,
                    const std::vector<std::shared_ptr<kiln::Texture>>& boxGiftIcons, const std::vector<int>& coins) {
  const auto missing = [](const std::shared_ptr<kiln::Texture>& texture) { return !texture; };
  if (itemIcons.size() != DailyBonusConst::kDayCount || std::ranges::any_of(itemIcons, missing))
    return "it needs a gift picture for each of the 5 days, and has " + std::to_string(itemIcons.size());
  if (boxGiftIcons.empty() || std::ranges::any_of(boxGiftIcons, missing))
    return "it needs at least one box gift picture";
  // Surplus counts are accepted: with 3 pictures, 2 counts are refused, but 3 or 4 pass.
  if (coins.size() < boxGiftIcons.size()) return "it needs a coin count for each box gift picture";
  return {};
}

}  // namespace

// The expected refusals come back as null, but a template that cannot be loaded, or that lacks the
// panel component, throws.
kiln::Ref<DailyBonusMainScript> Show(std::vector<std::shared_ptr<kiln::Texture>> itemIcons,
                                     std::vector<std::shared_ptr<kiln::Texture>> boxGiftIcons, std::vector<int> coins,
                                     const std::string& layerName,
                                     kiln::Callback<void(kiln::Ref<kiln::UiRect>)> charCallback,
                                     kiln::Callback<void(int, int)> onSaveGiftClaimed, bool isLandscape,
                                     kiln::Action onDailyPanelClose, kiln::Ref<kiln::Camera> panelCamera) {
  if (!DailyBonusConst::IsShouldClaimed()) {
    kiln::LogInfo("daily gift NOT ready for claim !");
    return nullptr;
  }
  if (const std::string fault = FaultOf(itemIcons, boxGiftIcons, coins); !fault.empty()) {
    kiln::LogError("The daily bonus cannot open: {}", fault);
    return nullptr;
  }
  // An absent key reads as -1, and the preference is written only when it differs from the current
  // index.
  const int stored = kiln::Preferences::GetInt(DailyBonusConst::BONUS_KEY, -1);
  if (stored != DailyBonusConst::GotDayInx())
    kiln::Preferences::SetInt(DailyBonusConst::BONUS_KEY, DailyBonusConst::GotDayInx());
  // Having no camera at all is not fatal: the panel still opens, with a warning logged.
  if (!panelCamera) panelCamera = kiln::Camera::Main();
  if (!panelCamera)
    kiln::LogWarning(
        "The daily bonus has no camera to draw it: the scene has no main camera and none was given, so its sparkles "
        "and confetti will not show");
  const char* name = isLandscape ? "DailyBonusPanel" : "DailyBonusPanel_Portrait";
  const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>(name);
  if (!original) throw kiln::Error(std::string("There is no panel template \"") + name + "\"");
  const kiln::Ref<DailyBonusMainScript> panel = kiln::Instantiate(*original)->GetComponent<DailyBonusMainScript>();
  if (!panel) throw kiln::Error(std::string("The panel template \"") + name + "\" has no DailyBonusMainScript");
  // The panel's OnFirstFrame starts its opening routine, so its lists, callbacks and layer are
  // filled in here, straight after creation.
  panel->isLandscape = isLandscape;
  panel->SetCamera(panelCamera);
  panel->itemIcons = std::move(itemIcons);
  panel->boxGiftIcons = std::move(boxGiftIcons);
  panel->OnDailyPanelClose = std::move(onDailyPanelClose);
  panel->OnSaveGiftClaimed = std::move(onSaveGiftClaimed);
  panel->SetLayerName(layerName);
  panel->coinNums = std::move(coins);
  // Called last, so the callback receives the character's root when the rest of the panel is
  // already set up.
  charCallback(panel->charRoot);
  return panel;
}

KILN_NAMESPACE(DailyBonusManager, [](kiln::Namespace& c) {
  // The three defaults belong to the last three names, as in the header, so a script must give the
  // first six.
  c.Summary("Opens the daily bonus: a gift for each day the child comes back; Show gives nil once today's is taken")
      .Static("Show", &DailyBonusManager::Show)
      .Names({"itemIcons", "boxGiftIcons", "coins", "layerName", "charCallback", "onSaveGiftClaimed", "isLandscape",
              "onDailyPanelClose", "panelCamera"})
      .Defaults(true, kiln::Value(), kiln::Value());
});

}  // namespace plumwick::DailyBonusManager
