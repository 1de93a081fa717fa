/*
 * Asks the Android side's channel class what this build of the app may show and how the device is
 * set up. Most queries go through CallAction_RetStr and interpret its text, falling back to false,
 * zero or the device's language when the answer is unusable. IsAllowMoreGame asks a hook on this
 * side instead. No answer is cached, so each call asks again.
 */
#include "bridge/channel.h"

#include "bridge/bridge.h"
#include "kiln/reflect/class.h"
#include "kiln/system/device.h"

namespace plumwick::ZNChannelUtils {

kiln::NativeText CallAction_RetStr(int actiontype, const kiln::NativeText& param) {
  return AndroidEntry::Call(AndroidEntry::kChannel, {actiontype, param});
}

// The parameter is not passed on. An absent answer counts as no.
bool CallAction_RetBool(int actiontype, const kiln::NativeText& /*param*/) {
  return CallAction_RetStr(actiontype) == ZNUtils::ACTION_RESULT_YES;
}

bool IsAllowInfo() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_INFO); }
bool IsAllowLikeUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_LIKEUS); }
bool IsAllowContactUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_CONTACTUS); }
bool IsAllowRateUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_RATEUS); }
bool IsAllowReadBtn() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_READ_BTN); }
bool IsAllowForParent() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_FORPARENT); }
// Depends on the callback that code above the bridge puts into Hooks().
bool IsAllowMoreGame() { return ZNUtils::Hooks().isMoreGameEnabled(); }
bool IsNotchScreen() { return CallAction_RetBool(ACTION_RETURN_STR_IS_NOTCHSCREEN); }

int GetNotchWidth() {
  // An absent answer becomes "", which is no integer and so gives 0, as does a text such as
  // "80px"; "80" gives 80.
  return ZNUtils::ReadInteger(CallAction_RetStr(ACTION_RETURN_STR_GET_NOTCH_WIDTH).value_or("")).value_or(0);
}

kiln::SystemLanguage GetLanguageByChannel() {
  const kiln::NativeText choice = CallAction_RetStr(ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE);
  // The channel's choice wins: "english" gives English even on a device set to "zh". Any other
  // answer, or none, leaves it to the device, where only "zh" gives Chinese.
  const bool isChinese = choice == "chinese" || (choice != "english" && kiln::Device::Language() == "zh");
  return isChinese ? kiln::SystemLanguage::kChinese : kiln::SystemLanguage::kEnglish;
}

namespace {

void Describe(kiln::Namespace& c) {
  // The raw CallAction functions are not registered, so scripts get just the named queries.
  c.Static("GetLanguageByChannel", &GetLanguageByChannel)
      .Static("GetNotchWidth", &GetNotchWidth)
      .Static("IsAllowContactUs", &IsAllowContactUs)
      .Static("IsAllowForParent", &IsAllowForParent)
      .Static("IsAllowInfo", &IsAllowInfo)
      .Static("IsAllowLikeUs", &IsAllowLikeUs)
      .Static("IsAllowMoreGame", &IsAllowMoreGame)
      .Static("IsAllowRateUs", &IsAllowRateUs)
      .Static("IsAllowReadBtn", &IsAllowReadBtn)
      .Static("IsNotchScreen", &IsNotchScreen);
}

KILN_NAMESPACE(ZNChannelUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNChannelUtils
