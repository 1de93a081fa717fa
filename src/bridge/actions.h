#pragma once

#include "kiln/native/native.h"

// The protocol between the host and the Android library.
namespace plumwick {

/// The object to which the Android side addresses every message.
inline constexpr char kAppObjectName[] = "_PMLibraryKiln_";

/// The library's five entry points.
namespace AndroidEntry {

using enum kiln::NativeMethod::Result;

inline constexpr char kBridgeClass[] = "zn.utils.PMLibraryAndroidKiln";
inline constexpr kiln::NativeMethod kVoid{kBridgeClass, "android_callaction_void"};
inline constexpr kiln::NativeMethod kRetstr{kBridgeClass, "android_callaction_retstring", kText};
inline constexpr kiln::NativeMethod kCallback{kBridgeClass, "android_callaction_void_callback"};
inline constexpr kiln::NativeMethod kChannel{"com.pemra.jni.ChannelUtils", "android_call_action_return_string", kText};
inline constexpr kiln::NativeMethod kAds{"com.pemra.jni.AdUtils", "android_call_action_void"};

/// Goes to Kiln's native back end, which is the desktop stand-in unless another has been set.
kiln::NativeText Call(const kiln::NativeMethod& entry, std::initializer_list<kiln::NativeArgument> arguments);

}  // namespace AndroidEntry

namespace ZNUtils {

#define BRIDGE_ACTION(name, number) inline constexpr int name = number;
#include "bridge/actions.inc"
#undef BRIDGE_ACTION

inline constexpr char ACTION_MESSAGE_SEPARATOR[] = "#$#";
inline constexpr char ACTION_RESULT_YES[] = "Y";
inline constexpr char ACTION_RESULT_NO[] = "N";
inline constexpr char ACTION_RESULT_OK[] = "O";

// The answers to ACTION_RETSTR_GET_DEVICE_ORIENTATION.
inline constexpr char DEVICE_ORIENTATION_UNKNOWN[] = "0";
inline constexpr char DEVICE_ORIENTATION_FACEUP[] = "1";
inline constexpr char DEVICE_ORIENTATION_FACEDOWN[] = "2";
inline constexpr char DEVICE_ORIENTATION_LandscapeLeft[] = "3";
inline constexpr char DEVICE_ORIENTATION_LandscapeRight[] = "4";
inline constexpr char DEVICE_ORIENTATION_Portrait[] = "5";
inline constexpr char DEVICE_ORIENTATION_PortraitUpsideDown[] = "6";

/// The text of a reply, as Native_Callback takes it.
std::string ComposeReply(int tag, std::string_view value, int action);

/// How the library wants a switch.
inline const char* Flag(bool isOn) { return isOn ? "1" : "0"; }

/// Rounded to the nearest hundredth. Throws for a number that is not finite.
std::string TwoDecimals(double number);

/// A decimal 32-bit integer, with a sign and blanks around it if need be; nothing for any other text.
std::optional<int> ReadInteger(std::string_view text);

}  // namespace ZNUtils
}  // namespace plumwick
