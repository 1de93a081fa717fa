#include "promotion/wire/entry_records.h"

namespace plumwick {

using namespace kiln;

constexpr unsigned kWire = kSaved | kScript;

void MoreGameEntryDataRequestModel::Describe(Class<MoreGameEntryDataRequestModel>& c) {
  c.Constructor<>()
      .Field("channel", &MoreGameEntryDataRequestModel::channel, kWire)
      .Field("appId", &MoreGameEntryDataRequestModel::appId, kWire)
      .Field("language", &MoreGameEntryDataRequestModel::language, kWire);
}

void MoreGameEntryData::Describe(Class<MoreGameEntryData>& c) {
  c.Constructor<>()
      .Field("markType", &MoreGameEntryData::markType, kWire)
      .Field("roundAngle", &MoreGameEntryData::roundAngle, kWire)
      .Field("highIconUrl", &MoreGameEntryData::highIconUrl, kWire)
      .Field("lowIconUrl", &MoreGameEntryData::lowIconUrl, kWire)
      .Field("appLaunchUrl", &MoreGameEntryData::appLaunchUrl, kWire)
      .Field("appName", &MoreGameEntryData::appName, kWire);
}

void MoreGameEntryDataList::Describe(Class<MoreGameEntryDataList>& c) {
  c.Constructor<>().Field("appInfo", &MoreGameEntryDataList::appInfo, kWire);
}

void MoreGameEntryDataResponseModel::Describe(Class<MoreGameEntryDataResponseModel>& c) {
  c.Constructor<>()
      .Field("act", &MoreGameEntryDataResponseModel::act, kWire)
      .Field("msg", &MoreGameEntryDataResponseModel::msg, kWire)
      .Field("data", &MoreGameEntryDataResponseModel::data, kWire);
}

KILN_CLASS(MoreGameEntryDataRequestModel);
KILN_CLASS(MoreGameEntryData);
KILN_CLASS(MoreGameEntryDataList);
KILN_CLASS(MoreGameEntryDataResponseModel);

}  // namespace plumwick
