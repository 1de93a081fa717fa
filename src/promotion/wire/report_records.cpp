#include "promotion/wire/report_records.h"

namespace plumwick {

using namespace kiln;

constexpr unsigned kWire = kSaved | kScript;

void ReportRequestModel::Describe(Class<ReportRequestModel>& c) {
  using M = ReportRequestModel;
  c.Constructor<>()
      .Field("udid", &M::udid, kWire)
      .Field("appId", &M::appId, kWire)
      .Field("promoteAppId", &M::promoteAppId, kWire)
      .Field("deviceType", &M::deviceType, kWire)
      .Field("channel", &M::channel, kWire)
      .Field("version", &M::version, kWire)
      .Field("actionType", &M::actionType, kWire)
      .Field("adSource", &M::adSource, kWire)
      .Field("adShowType", &M::adShowType, kWire)
      .Field("entranceSource", &M::entranceSource, kWire)
      .Field("pictureId", &M::pictureId, kWire)
      .Field("videoName", &M::videoName, kWire)
      .Field("videoId", &M::videoId, kWire)
      .Field("pictureName", &M::pictureName, kWire)
      .Field("adLocation", &M::adLocation, kWire)
      .Field("localTime", &M::localTime, kWire)
      .Field("localTimeZone", &M::localTimeZone, kWire);
}

void ReportResponseModel::Describe(Class<ReportResponseModel>& c) {
  c.Constructor<>().Field("act", &ReportResponseModel::act, kWire).Field("msg", &ReportResponseModel::msg, kWire);
}

KILN_CLASS(ReportRequestModel);
KILN_CLASS(ReportResponseModel);

}  // namespace plumwick
