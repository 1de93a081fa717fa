#include "platform/analytics/analytics_settings.h"

#include "kiln/assets/resources.h"

namespace plumwick {
namespace {

struct Loaded {
  std::shared_ptr<AnalyticsSettings> settings;
};

}  // namespace

const AnalyticsSettings& AnalyticsSettings::Get() {
  std::shared_ptr<AnalyticsSettings>& settings = kiln::Service<Loaded>().settings;
  if (!settings) settings = kiln::Resources::Load<AnalyticsSettings>("AnalyticsSettings");
  if (!settings) settings = std::make_shared<AnalyticsSettings>();
  return *settings;
}

void AnalyticsSettings::Describe(kiln::Class<AnalyticsSettings>& c) {
  c.Field("AF_DEV_KEY", &AnalyticsSettings::AF_DEV_KEY, kSaved)
      .Field("AndroidPackageName", &AnalyticsSettings::AndroidPackageName, kSaved);
}

KILN_CLASS(AnalyticsSettings);

}  // namespace plumwick
