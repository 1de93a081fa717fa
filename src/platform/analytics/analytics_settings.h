#pragma once

#include "kiln/assets/asset.h"

namespace plumwick {

/// The analytics services' keys, as the app's authors wrote them into the built-in resource "AnalyticsSettings".
/// Without it they are empty.
class AnalyticsSettings : public kiln::Asset {
 public:
  static const AnalyticsSettings& Get();

  static void Describe(kiln::Class<AnalyticsSettings>& c);

  /// The 22 letters and digits that AppsFlyer issued for the app.
  std::string AF_DEV_KEY;
  /// The app's own package name on Android; the Android side's answer when empty.
  std::string AndroidPackageName;
};

}  // namespace plumwick
