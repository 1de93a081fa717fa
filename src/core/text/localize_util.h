#pragma once

#include <string>

/// The app's language as a lower-case name, worked out once and stored in the settings.
namespace plumwick::LocalizeUtil {

/// Stores the channel's language in the settings, as the app on the device does.
void SetLanuage();

/// "english" or "chinese".
const std::string& GetLanguage();
bool IsChinese();

}  // namespace plumwick::LocalizeUtil
