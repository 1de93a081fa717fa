#pragma once

#include "panels/bonus/daily_bonus_main_script.h"

namespace plumwick {

/// Opens the daily bonus.
namespace DailyBonusManager {

/// The panel, or none when today's gift has been claimed already or the lists are not what the panel needs: a gift
/// picture for each of the five days, at least one box gift picture, and a coin count for each box gift.
kiln::Ref<DailyBonusMainScript> Show(std::vector<std::shared_ptr<kiln::Texture>> itemIcons,
                                     std::vector<std::shared_ptr<kiln::Texture>> boxGiftIcons, std::vector<int> coins,
                                     const std::string& layerName,
                                     kiln::Callback<void(kiln::Ref<kiln::UiRect>)> charCallback,
                                     kiln::Callback<void(int, int)> onSaveGiftClaimed, bool isLandscape = true,
                                     kiln::Action onDailyPanelClose = nullptr,
                                     kiln::Ref<kiln::Camera> panelCamera = nullptr);

}  // namespace DailyBonusManager
}  // namespace plumwick
