#pragma once

#include <string>

namespace plumwick {

/// The analytics services' keys, from the settings asset (and so from `--settings`).
struct AnalyticsSettings {
  static AnalyticsSettings Get();

  /// The 22 letters and digits that AppsFlyer issued for the app.
  std::string AF_DEV_KEY;
  /// The app's own package name on Android; the Android side's answer when empty.
  std::string AndroidPackageName;
};

}  // namespace plumwick
