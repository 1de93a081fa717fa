/*
 * Copies the analytics keys from the settings, in the struct's field order.
 */
#include "platform/analytics/analytics_settings.h"

#include "core/settings/setting_reader.h"

namespace plumwick {

AnalyticsSettings AnalyticsSettings::Get() { return {Settings().AF_DEV_KEY, Settings().AndroidPackageName}; }

}  // namespace plumwick
