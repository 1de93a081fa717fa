/*
 * Turns requests for promotion, rating, Game Center and the parents' pages into an action number
 * and a single text. The fields in that text are known by their place alone, so their order and
 * separator must match what the receiver expects: commas for most, a bar for the award and
 * parents' dialogs. Nothing here escapes a separator inside a field. No state is kept, so a switch
 * that was sent cannot be read back, and only IsMoreGameEnabled returns an answer.
 */
#include "bridge/store_services.h"

#include "kiln/reflect/class.h"

namespace plumwick::ZNUtils {
namespace {

// Serves both rating requests, which differ only in the action number. Title "A", message "B" and
// address "C" give "A,B,C," and then the flag, so the address is the third field.
void SendRating(int action, const std::string& title, const std::string& msg, const std::string& rateUrl,
                bool asksAgain) {
  CallAction_Void(action, fmt::format("{},{},{},{}", title, msg, rateUrl, Flag(asksAgain)));
}

}  // namespace

void ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                        const std::string& textColor, bool clickCallback) {
  // The colour goes before the app id and the address, unlike in the parameter list. Position -1,
  // -1, size 100 by 40, id "7", address "u" and colour "1" give "-1,-1,100,40,1,7,u," and then the
  // flag.
  CallAction_Void(_ACTION_VOID_MOREGAME_SHOW_BUTTON, fmt::format("{},{},{},{},{},{},{},{}", x, y, w, h, textColor,
                                                                 thisAppId, defUrl, Flag(clickCallback)));
}

void HideMoreGameButton() { CallAction_Void(_ACTION_VOID_MOREGAME_HIDE_BUTTON); }
void UpdateMoreGameData(const std::string& thisAppId) {
  // The id is the third field, behind an empty one and a fixed 0: "7" is sent as ",0,7".
  CallAction_Void(_ACTION_VOID_MOREGAME_UPDATE, ",0," + thisAppId);
}

void ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl) {
  CallAction_Void(_ACTION_VOID_MOREGAME_SHOW_DIALOG, thisAppId + "," + defUrl);
}

// Only "0" means no; an empty or missing answer leaves the feature enabled. The desktop side
// answers "0" unless its `replies` say otherwise.
bool IsMoreGameEnabled() { return CallAction_Retstr(_ACTION_RETSTR_GET_MOREGAME_ENABLED) != "0"; }
// Only sends the request; nothing comes back through this call.
void RequestMoreGameData() { CallAction_Void(_ACTION_VOID_CALLBACK_MOREGAME_DATA_READY); }

void SetMoreGameDialogClickCallbackEnabled(bool enabled) {
  CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_SET_CLICK_CALLBACK, Flag(enabled));
}

void MoreGameDialogClickContinue() { CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_CLICK_CONTINUE); }
// The text goes out exactly as given, here and in the click report below, so the caller is
// responsible for its format.
void ReportMoreGameShow(const std::string& param) { CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_SHOW, param); }
void ReportMoreGameClick(const std::string& param) { CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_CLICK, param); }

void CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                          bool bnewVersionRateAgain) {
  SendRating(_ACTION_VOID_RATE_CHECK_ONSTARTUP, title, msg, rateUrl, bnewVersionRateAgain);
}

void PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                     bool bnewVersionRateAgain) {
  SendRating(_ACTION_VOID_RATE_PROMPT, title, msg, rateUrl, bnewVersionRateAgain);
}

// The startup check with asking again turned off. It sends the same action number, so the receiver
// sees no difference from calling that function with false.
void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) {
  CheckRatingOnStartup(title, msg, rateUrl, false);
}

void SetRateClickCallbackEnabled(bool enabled) { CallAction_Void(_ACTION_VOID_RATE_SET_CLICK_CALLBACK, Flag(enabled)); }
// Two empty fields hold the places of title and message, so the address stays third, as in
// SendRating: "u" becomes ",,u".
void RateDoRating(const std::string& rateUrl) { CallAction_Void(_ACTION_VOID_RATE_DO_RATING, ",," + rateUrl); }

void GameCenterLogin() { CallAction_Void(_ACTION_VOID_GAMECENTER_LOGIN); }
void GameCenterShowLeaderBoard() { CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_LEADERBOARD); }
void GameCenterShowAchievement() { CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_ACHIEVEMENT); }

void GameCenterSubmitScore(int64_t score, const std::string& category) {
  // The score is written as a whole decimal number with the category behind it: 1200 and "weekly"
  // give "1200,weekly".
  CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_SCORE, std::to_string(score) + "," + category);
}

void GameCenterSubmitAchievement(double percent, const std::string& achievement) {
  // Same layout as the score, value first and name second, but the value is a fraction and goes
  // through TwoDecimals.
  CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_ACHIEVEMENT, TwoDecimals(percent) + "," + achievement);
}

void ShowAwardDialog(const std::string& thisAppId, const std::string& url) {
  // Separated by a bar and not by the comma used above: "7" and "u" give "7|u". The parents'
  // dialog below has the same layout.
  CallAction_Void(ACTION_VOID_AWARD_SHOW_DIALOG, thisAppId + "|" + url);
}

void ShowForParentDialog(const std::string& thisAppId, const std::string& url) {
  CallAction_Void(_ACTION_VOID_FORPARENTS_SHOW_DIALOG, thisAppId + "|" + url);
}

namespace {

// Makes the functions callable from scripts. Each Names call lists the parameters of the Static
// just before it, in the C++ order, so a changed signature needs its list changed too.
void Describe(kiln::Namespace& c) {
  // Scripts call these, but there is nothing for them to do on this platform.
  for (const char* idle : {"ShowMoreGame", "HideMoreGame", "ShowPromoteInter"}) c.Static(idle, [] {});

  // Scripts get the header's own constants, so both sides pass the same values, such as -1 for the
  // right or bottom position.
  c.Constant("MOREGAME_BUTTON_POS_X_RIGHT", MOREGAME_BUTTON_POS_X_RIGHT)
      .Constant("MOREGAME_BUTTON_POS_Y_BOTTOM", MOREGAME_BUTTON_POS_Y_BOTTOM)
      .Constant("MOREGAME_TEXT_HIDE", MOREGAME_TEXT_HIDE)
      .Constant("MOREGAME_TEXT_COLOR_WHITE", MOREGAME_TEXT_COLOR_WHITE)
      .Constant("MOREGAME_TEXT_COLOR_BLACK", MOREGAME_TEXT_COLOR_BLACK)
      .Static("ShowMoreGameButton", &ShowMoreGameButton)
      .Names({"x", "y", "w", "h", "thisAppId", "defUrl", "textColor", "clickCallback"})
      .Static("HideMoreGameButton", &HideMoreGameButton)
      .Static("UpdateMoreGameData", &UpdateMoreGameData)
      .Names({"thisAppId"})
      .Static("ShowMoreGameDialog", &ShowMoreGameDialog)
      .Names({"thisAppId", "defUrl"})
      .Static("IsMoreGameEnabled", &IsMoreGameEnabled)
      .Static("RequestMoreGameData", &RequestMoreGameData)
      .Static("SetMoreGameDialogClickCallbackEnabled", &SetMoreGameDialogClickCallbackEnabled)
      .Names({"enabled"})
      .Static("MoreGameDialogClickContinue", &MoreGameDialogClickContinue)
      .Static("ReportMoreGameShow", &ReportMoreGameShow)
      .Names({"param"})
      .Static("ReportMoreGameClick", &ReportMoreGameClick)
      .Names({"param"})
      .Static("CheckRatingOnStartup", &CheckRatingOnStartup)
      .Names({"title", "msg", "rateUrl", "bnewVersionRateAgain"})
      .Static("PromptForRating", &PromptForRating)
      .Names({"title", "msg", "rateUrl", "bnewVersionRateAgain"})
      .Static("FirstTimeRating", &FirstTimeRating)
      .Names({"title", "msg", "rateUrl"})
      .Static("SetRateClickCallbackEnabled", &SetRateClickCallbackEnabled)
      .Names({"enabled"})
      .Static("RateDoRating", &RateDoRating)
      .Names({"rateUrl"})
      .Static("GameCenterLogin", &GameCenterLogin)
      .Static("GameCenterShowLeaderBoard", &GameCenterShowLeaderBoard)
      .Static("GameCenterShowAchievement", &GameCenterShowAchievement)
      .Static("GameCenterSubmitScore", &GameCenterSubmitScore)
      .Names({"score", "category"})
      .Static("GameCenterSubmitAchievement", &GameCenterSubmitAchievement)
      .Names({"percent", "achievement"})
      .Static("ShowAwardDialog", &ShowAwardDialog)
      .Names({"thisAppId", "url"})
      .Static("ShowForParentDialog", &ShowForParentDialog)
      .Names({"thisAppId", "url"});
}

// Other source files register functions under this same name. Their Describe functions do not
// clash, since each lies in an unnamed namespace.
KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
