/*
 * Wraps an event code as a bridge reply, and turns an interstitial's model into a report for the
 * promotion manager.
 */
#include "promotion/panels/interstitial_replies.h"

#include "bridge/bridge.h"
#include "core/g.h"
#include "promotion/manager/promote_manager.h"

namespace plumwick::InterstitialReplies {
namespace {

constexpr char kSource[] = "crosspromote";

}  // namespace

void Feed(int code) { ZNUtils::Native_Callback(ZNUtils::ComposeReply(0, kSource, code)); }

void Report(const DisplayInterstitialModel& model, const std::string& actionType, bool withVideo) {
  const kiln::Ref<PromoteManager> manager = PromoteManager::Instance();
  // Without a manager the report is dropped, and the caller isn't told.
  if (!manager) return;
  // When withVideo is false, the video's name and id go out as empty strings.
  manager->ReportAd(model.packageName, actionType, model.pictureId, G::AD_SOURCE_INNER, G::AD_SHOW_TYPE_INTER,
                    G::AD_SOURCE_INNER, "", withVideo ? model.videoName : "", withVideo ? model.videoId : "",
                    model.pictureName);
}

}  // namespace plumwick::InterstitialReplies
