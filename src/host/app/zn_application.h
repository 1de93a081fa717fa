#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// The running app, on the object "_PMLibraryKiln_" to which the Android side sends its messages by name. It outlives
/// every scene load; a second one destroys itself.
class ZNApplication : public kiln::Component {
 public:
  enum class MoreGameEvent { Show = 0, Close = 1, Selected = 2 };

  /// The first one that was created, or null before.
  static kiln::Ref<ZNApplication> AppInstance();

  virtual void ApplicationDidEnterBackground();
  virtual void ApplicationWillEnterForeground();
  virtual void OnMoreGameEvent(MoreGameEvent e);

  /// Hands a reply of the Android side to the bridge.
  void Native_Callback(const std::string& text);

  static void Describe(kiln::Class<ZNApplication>& c);

  kiln::Event<> onApplicationDidEnterBackground;
  kiln::Event<> onApplicationWillEnterForeground;
  kiln::Event<MoreGameEvent> onMoreGameEventCallback;

 protected:
  virtual void SuperOnAwake();
  virtual void SuperOnStart() { OnApplicationStart(); }
  virtual void OnApplicationStart() {}

 private:
  void OnCreate() override;
  void OnFirstFrame() override { SuperOnStart(); }
  void OnLateUpdate() override;
};

/// What the app's object carries besides itself, which the floors above supply: the sound manager.
struct AppObjectHooks {
  kiln::Event<kiln::SceneObject&> onCreated;
};

AppObjectHooks& GetAppObjectHooks();

}  // namespace plumwick
