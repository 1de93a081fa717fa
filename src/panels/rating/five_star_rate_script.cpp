/*
 * Runs the rating prompt as one coroutine: it hides the object, asks the Android side whether to
 * show it, grows it, and only then accepts taps and, after a countdown, a close press. Two
 * preferences carry the state between these steps and between runs: the time of the last tap and a
 * flag that the rating was counted. OnTap writes the time, OnForeground compares it with the clock
 * and sets the flag, and IsShowRate refuses once the flag is 1.
 */
#include "panels/rating/five_star_rate_script.h"

#include <cstdio>

#include "bridge/bridge.h"
#include "bridge/device_facts.h"
#include "bridge/system_requests.h"
#include "core/text/i18n.h"
#include "host/app/zn_application.h"
#include "input/events/event_trigger_listener.h"
#include "kiln/reflect/json.h"
#include "kiln/system/calendar.h"
#include "kiln/system/preferences.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr float kDefaultCountdown = 5;

/// The stored tap time, or nothing when it does not read as one.
std::optional<kiln::DateTime> ReadTime(const std::string& text) {
  kiln::DateTime time;
  char end = 0;
  // The extra %c catches trailing text: six numbers alone give 6, six numbers and one more
  // character give 7, so both a short and an overlong text are refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &time.year, &time.month, &time.day, &time.hour, &time.minute,
                  &time.second, &end) != 6)
    return std::nullopt;
  return time;
}

void ListenForClicks(kiln::Component& owner, kiln::SceneObject& object, std::function<void()> action) {
  const kiln::Ref<EventTriggerListener> listener = EventTriggerListener::Get(&object);
  // Clearing first leaves one action on the object, however often this runs for it.
  listener->OnKilnClick->RemoveAllListeners();
  listener->OnKilnClick->AddListener({&owner, std::move(action)});
}
}  // namespace

bool FiveStarRateScript::IsShowRate() {
  if (kiln::Preferences::GetInt(RATE_KEY, 0) == 1) return false;
  const kiln::NativeText reply = ZNUtils::CallAction_Retstr(ZNUtils::_ACTION_GET_PRAISE_REWARD_PARAMS, "");
  try {
    // Parsing goes into a local, so a reply that fails midway leaves no half-filled data behind.
    RewardModel model;
    kiln::FromJson(reply.value_or(""), model);
    data = model;
    return model.ifButtShow;
  } catch (const std::exception&) {
    data.reset();
    return false;
  }
}

kiln::Routine FiveStarRateScript::Appear() {
  GetTransform().SetLocalScale(kiln::Vector3(0));
  if (closeBtn) closeBtn->GetTransform().SetLocalScale(kiln::Vector3(0));
  if (!IsShowRate()) {
    Object().Destroy();
    co_return;
  }
  if (const kiln::Ref<ZNApplication> app = ZNApplication::AppInstance()) {
    // Removing first keeps one registration per event for this component.
    app->onApplicationDidEnterBackground.Remove(kiln::Owner(this));
    app->onApplicationWillEnterForeground.Remove(kiln::Owner(this));
    app->onApplicationDidEnterBackground.Add(this, [] {});
    app->onApplicationWillEnterForeground.Add(this, [this] { OnForeground(); });
  }
  const kiln::TweenHandle growing = kiln::Tweens::Scale(GetTransform(), kiln::Vector3(1), 0.3f);
  co_await growing;
  ListenForClicks(*this, Object(), [this] { OnTap(); });
  // A countdown of 3 brings in the close button 3 s after the growth ends. The default serves when
  // a foreground check during the growth has cleared data.
  co_await kiln::Seconds(data ? static_cast<float>(data->buttCloseCountdown) : kDefaultCountdown);
  if (!closeBtn) co_return;
  ListenForClicks(*this, closeBtn->Object(), [this] { OnClose(); });
  kiln::Tweens::Scale(closeBtn->GetTransform(), kiln::Vector3(1), 0.5f);
}

void FiveStarRateScript::OnTap() {
  if (!ZNUtils::IsNetworkAvailable()) {
    ZNUtils::ShowMessageBox(I18N::Get("CHECK_NETWORK"));
    return;
  }
  if (!IsShowRate()) return;
  // Stored before the page opens, since OnForeground measures the time away from this moment.
  kiln::Preferences::SetString(RATE_TIME_KEY, kiln::Calendar::LocalNow().Format(kTimeFormat));
  ZNUtils::OpenURL(url, false);
}

void FiveStarRateScript::OnClose() {
  kiln::Tweens::Scale(GetTransform(), kiln::Vector3(0), 0.3f)->OnComplete({this, [this] { Object().Destroy(); }});
}

void FiveStarRateScript::OnForeground() {
  if (!IsShowRate()) return;
  const std::optional<kiln::DateTime> tapped = ReadTime(kiln::Preferences::GetString(RATE_TIME_KEY, ""));
  // Strictly more than 5 s: a return after 5 s does not count, one after 6 s does.
  if (!tapped || kiln::Calendar::LocalNow().ToSeconds() - tapped->ToSeconds() <= REWARD_TIME) return;
  // Set before the callback, so that IsShowRate already refuses while it runs and OnFinishRate is
  // not called again on a later return.
  kiln::Preferences::SetInt(RATE_KEY, 1);
  OnFinishRate();
  kiln::LogInfo("===> Reward 5 star rate");
}

void FiveStarRateScript::OnTeardown() {
  // The foreground listener captures this, so the registrations must end with the component.
  if (const kiln::Ref<ZNApplication> app = ZNApplication::AppInstance()) {
    app->onApplicationDidEnterBackground.Remove(kiln::Owner(this));
    app->onApplicationWillEnterForeground.Remove(kiln::Owner(this));
  }
}

void RewardModel::Describe(kiln::Class<RewardModel>& c) {
  c.Field("ifButtShow", &RewardModel::ifButtShow, kSaved | kScript)
      .Field("buttCloseCountdown", &RewardModel::buttCloseCountdown, kSaved | kScript);
}

void FiveStarRateScript::Describe(kiln::Class<FiveStarRateScript>& c) {
  c.Field("closeBtn", &FiveStarRateScript::closeBtn, kSaved | kScript)
      .Field("OnFinishRate", &FiveStarRateScript::OnFinishRate, kScript)
      .Field("url", &FiveStarRateScript::url, kSaved | kScript)
      .Method("IsShowRate", &FiveStarRateScript::IsShowRate, 0);
}

KILN_CLASS(RewardModel);
KILN_CLASS(FiveStarRateScript);

}  // namespace plumwick
