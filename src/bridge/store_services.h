#pragma once

#include "bridge/bridge.h"

// The Android side's own more-games button and dialog, its rating prompt, Game Center, and the pages for parents.
namespace plumwick::ZNUtils {

inline constexpr int MOREGAME_BUTTON_POS_X_RIGHT = -1;
inline constexpr int MOREGAME_BUTTON_POS_Y_BOTTOM = -1;
inline constexpr char MOREGAME_TEXT_HIDE[] = "0";
inline constexpr char MOREGAME_TEXT_COLOR_WHITE[] = "1";
inline constexpr char MOREGAME_TEXT_COLOR_BLACK[] = "2";

/// With `clickCallback`, a click raises OnMoreGameButtonClickedCallback.
void ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                        const std::string& textColor, bool clickCallback);
void HideMoreGameButton();
void UpdateMoreGameData(const std::string& thisAppId);
void ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl);

/// True unless the Android side says otherwise.
bool IsMoreGameEnabled();
void RequestMoreGameData();

/// While enabled, a click in the dialog raises OnMoreGameDialogClickedCallback and waits for
/// MoreGameDialogClickContinue.
void SetMoreGameDialogClickCallbackEnabled(bool enabled);
void MoreGameDialogClickContinue();
void ReportMoreGameShow(const std::string& param);
void ReportMoreGameClick(const std::string& param);

void CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                          bool bnewVersionRateAgain);
void PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                     bool bnewVersionRateAgain);
void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl);

/// While enabled, a tap on the prompt raises OnRateClickedCallback.
void SetRateClickCallbackEnabled(bool enabled);
void RateDoRating(const std::string& rateUrl);

void GameCenterLogin();
void GameCenterShowLeaderBoard();
void GameCenterShowAchievement();
void GameCenterSubmitScore(int64_t score, const std::string& category);
void GameCenterSubmitAchievement(double percent, const std::string& achievement);

void ShowAwardDialog(const std::string& thisAppId, const std::string& url);
void ShowForParentDialog(const std::string& thisAppId, const std::string& url);

}  // namespace plumwick::ZNUtils
