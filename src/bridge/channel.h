#pragma once

#include "bridge/actions.h"
#include "kiln/system/system_info.h"

/// What the distribution channel allows, its language, and the screen's notch. Every call asks again.
namespace plumwick::ZNChannelUtils {

inline constexpr int ACTION_RETURN_STR_IS_ALLOW_INFO = 1101;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_LIKEUS = 1102;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_CONTACTUS = 1103;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_RATEUS = 1104;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_READ_BTN = 1106;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_MOREGAME = 1107;
inline constexpr int ACTION_RETURN_STR_IS_ALLOW_FORPARENT = 1108;
inline constexpr int ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE = 1402;
inline constexpr int ACTION_RETURN_STR_IS_NOTCHSCREEN = 1501;
inline constexpr int ACTION_RETURN_STR_GET_NOTCH_WIDTH = 1502;

kiln::NativeText CallAction_RetStr(int actiontype, const kiln::NativeText& param = "");

/// Asks with an empty parameter, whatever `param` is; only "Y" is true.
bool CallAction_RetBool(int actiontype, const kiln::NativeText& param = "");

bool IsAllowInfo();
bool IsAllowLikeUs();
bool IsAllowContactUs();
bool IsAllowRateUs();
bool IsAllowReadBtn();
bool IsAllowForParent();

/// The promotion answers this one, through ZNUtils::Hooks().
bool IsAllowMoreGame();

bool IsNotchScreen();

/// 0 when the answer is no number.
int GetNotchWidth();

/// Always Chinese or English: the channel's choice, or else the nearer to the device's language.
kiln::SystemLanguage GetLanguageByChannel();

}  // namespace plumwick::ZNChannelUtils
