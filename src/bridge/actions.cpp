/*
 * Carries calls to the Android entry points and converts values to and from the protocol's text.
 * Call looks up the back end each time, and the text helpers keep no state, so they can be used in
 * any order. ComposeReply builds what Native_Callback takes apart, so the field order must match
 * on both sides.
 */
#include "bridge/actions.h"

#include <charconv>

#include "bridge/desktop_side.h"
#include "kiln/reflect/class.h"
#include "kiln/system/text.h"

namespace plumwick {

kiln::NativeText AndroidEntry::Call(const kiln::NativeMethod& entry,
                                    std::initializer_list<kiln::NativeArgument> arguments) {
  kiln::NativeBackend* const backend = kiln::Native::Backend();
  return (backend ? *backend : DesktopSide::Get()).CallStatic(entry, arguments);
}

namespace ZNUtils {

std::string ComposeReply(int tag, std::string_view value, int action) {
  return fmt::format("{1}{0}{2}{0}{3}", ACTION_MESSAGE_SEPARATOR, tag, value, action);
}

// The whole trimmed text must be one number in the range of int: "+5" gives 5, while "+-5", "5a",
// "" and "2147483648" give nothing.
std::optional<int> ReadInteger(std::string_view text) {
  text = kiln::Trim(text);
  // std::from_chars takes a minus but no plus, so a plus is removed first, except before a minus,
  // where it stays and makes the parse fail.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  int number = 0;
  const auto [end, failure] = std::from_chars(text.begin(), text.end(), number);
  return failure == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

std::string TwoDecimals(double number) {
  const double hundredths = std::round(number * 100);
  // Tested after the multiplication, so a finite number that overflows when scaled throws too.
  if (!std::isfinite(hundredths)) throw kiln::Error("{} cannot be sent as a number", number);
  // -0.004 rounds to negative zero, which equals 0 and is therefore written as "0.00", not
  // "-0.00".
  return fmt::format("{:.2f}", hundredths == 0 ? 0 : hundredths / 100);
}

namespace {

void Describe(kiln::Namespace& c) {
#define BRIDGE_ACTION(name, number) c.Constant(#name, name);
#include "bridge/actions.inc"
#undef BRIDGE_ACTION

  c.Constant("ACTION_RESULT_YES", ACTION_RESULT_YES)
      .Constant("ACTION_RESULT_NO", ACTION_RESULT_NO)
      .Constant("ACTION_RESULT_OK", ACTION_RESULT_OK)
      .Constant("DEVICE_ORIENTATION_UNKNOWN", DEVICE_ORIENTATION_UNKNOWN)
      .Constant("DEVICE_ORIENTATION_FACEUP", DEVICE_ORIENTATION_FACEUP)
      .Constant("DEVICE_ORIENTATION_FACEDOWN", DEVICE_ORIENTATION_FACEDOWN)
      .Constant("DEVICE_ORIENTATION_LandscapeLeft", DEVICE_ORIENTATION_LandscapeLeft)
      .Constant("DEVICE_ORIENTATION_LandscapeRight", DEVICE_ORIENTATION_LandscapeRight)
      .Constant("DEVICE_ORIENTATION_Portrait", DEVICE_ORIENTATION_Portrait)
      .Constant("DEVICE_ORIENTATION_PortraitUpsideDown", DEVICE_ORIENTATION_PortraitUpsideDown);
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace ZNUtils
}  // namespace plumwick
