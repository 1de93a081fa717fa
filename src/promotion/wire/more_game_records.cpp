#include "promotion/wire/more_game_records.h"

namespace plumwick {

using namespace kiln;

constexpr unsigned kWire = kSaved | kScript;

void MoreGameRequestModel::Describe(Class<MoreGameRequestModel>& c) {
  using M = MoreGameRequestModel;
  c.Constructor<>()
      .Field("channel", &M::channel, kWire)
      .Field("appId", &M::appId, kWire)
      .Field("language", &M::language, kWire)
      .Field("deviceType", &M::deviceType, kWire)
      .Field("udid", &M::udid, kWire)
      .Field("installList", &M::installList, kWire);
}

void MoreGameBaseItem::Describe(Class<MoreGameBaseItem>& c) {
  using M = MoreGameBaseItem;
  c.Constructor<>()
      .Field("desc", &M::desc, kWire)
      .Field("appName", &M::appName, kWire)
      .Field("icon", &M::icon, kWire)
      .Field("banPic", &M::banPic, kWire)
      .Field("launchUrl", &M::launchUrl, kWire)
      .Field("link", &M::link, kWire)
      .Field("appId", &M::appId, kWire)
      .Field("isNew", &M::isNew, kWire)
      .Field("linkType", &M::linkType, kWire);
}

void BannerItem::Describe(Class<BannerItem>& c) { c.Base<MoreGameBaseItem>().Constructor<>(); }
void TableItem::Describe(Class<TableItem>& c) { c.Base<MoreGameBaseItem>().Constructor<>(); }

void MoreGameDataModel::Describe(Class<MoreGameDataModel>& c) {
  using M = MoreGameDataModel;
  c.Constructor<>()
      .Field("ifMoreGameOpen", &M::ifMoreGameOpen, kWire)
      .Field("bannerRolliInterval", &M::bannerRolliInterval, kWire)
      .Field("jumpOutTime", &M::jumpOutTime, kWire)
      .Field("appBannerData", &M::appBannerData, kWire)
      .Field("appTableData", &M::appTableData, kWire);
}

void MoreGameResponseModel::Describe(Class<MoreGameResponseModel>& c) {
  c.Constructor<>()
      .Field("act", &MoreGameResponseModel::act, kWire)
      .Field("msg", &MoreGameResponseModel::msg, kWire)
      .Field("data", &MoreGameResponseModel::data, kWire);
}

KILN_CLASS(MoreGameRequestModel);
KILN_CLASS(MoreGameBaseItem);
KILN_CLASS(BannerItem);
KILN_CLASS(TableItem);
KILN_CLASS(MoreGameDataModel);
KILN_CLASS(MoreGameResponseModel);

}  // namespace plumwick
