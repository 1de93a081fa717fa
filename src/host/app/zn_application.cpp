/*
 * Sets up the single app object and passes on what the platform tells it. Creation names the
 * object and runs SuperOnAwake, which either claims the instance slot or destroys the object;
 * later calls become events for listeners or go on to ZNUtils.
 */
#include "host/app/zn_application.h"

#include "bridge/actions.h"
#include "bridge/bridge.h"
#include "kiln/system/application.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr int kFramesPerSecond = 60;

// Holds the one app for AppInstance(); it is empty until SuperOnAwake fills it.
struct RegisteredApp {
  Ref<ZNApplication> s_instance;
};

}  // namespace

AppObjectHooks& GetAppObjectHooks() { return Service<AppObjectHooks>(); }

Ref<ZNApplication> ZNApplication::AppInstance() { return Service<RegisteredApp>().s_instance; }

void ZNApplication::OnCreate() {
  Object().SetName(kAppObjectName);
  SuperOnAwake();
}

void ZNApplication::SuperOnAwake() {
  // A second app leaves here, before it can change the frame rate, replace the instance or raise
  // onCreated.
  if (AppInstance()) {
    LogError("PMLibrary: There can be only one instance for ZNApplication. This gameObject would be destroyed");
    Object().Destroy();
    return;
  }
  Application::SetTargetFrameRate(kFramesPerSecond);
  // Set before onCreated is raised, so that its listeners can already reach the app through
  // AppInstance().
  Service<RegisteredApp>().s_instance = this;
  GetAppObjectHooks().onCreated.Raise(Object());
  Object().KeepAcrossScenes();
}

void ZNApplication::OnLateUpdate() { ZNUtils::LateUpdate(); }

// The events are raised here, in the base versions of virtual methods: an override that does not
// call its base leaves the listeners without the event.
void ZNApplication::ApplicationDidEnterBackground() { onApplicationDidEnterBackground.Raise(); }
void ZNApplication::ApplicationWillEnterForeground() { onApplicationWillEnterForeground.Raise(); }
void ZNApplication::OnMoreGameEvent(MoreGameEvent e) { onMoreGameEventCallback.Raise(e); }
void ZNApplication::Native_Callback(const std::string& text) { ZNUtils::Native_Callback(text); }

void ZNApplication::Describe(Class<ZNApplication>& c) {
  c.StaticProperty("AppInstance", &ZNApplication::AppInstance)
      .Method("Native_Callback", &ZNApplication::Native_Callback, kScript | kMessage)
      .Names({"text"})
      .Method("ApplicationDidEnterBackground", &ZNApplication::ApplicationDidEnterBackground, kScript | kMessage)
      .Method("ApplicationWillEnterForeground", &ZNApplication::ApplicationWillEnterForeground, kScript | kMessage)
      .Method("OnMoreGameEvent", &ZNApplication::OnMoreGameEvent)
      .Names({"e"})
      .Event("onApplicationDidEnterBackground", &ZNApplication::onApplicationDidEnterBackground)
      .Event("onApplicationWillEnterForeground", &ZNApplication::onApplicationWillEnterForeground)
      .Event("onMoreGameEventCallback", &ZNApplication::onMoreGameEventCallback);
}

KILN_ENUM_AS("ZNApplication.MoreGameEvent", ZNApplication::MoreGameEvent, Show, Close, Selected);
KILN_CLASS(ZNApplication);

}  // namespace plumwick
