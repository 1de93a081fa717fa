#pragma once

#include "host/scripted/injection.h"
#include "kiln/assets/asset.h"
#include "kiln/script/lua_environment.h"

namespace plumwick {

/// Gives a scene object behaviour written in Lua. The script runs in an environment table of its own, whose reads fall
/// back to the host's globals; the class table that it returns makes an instance with "New", and the instance's
/// functions hear of the object's life. Errors of the script reach the engine, which logs them.
class LuaBehaviourBase : public kiln::Component {
 public:
  /// Starts the script, and calls "Awake" and "Start", if none runs yet.
  void SetScript(const std::string& assetName);

  kiln::LuaValue GetTable() const { return returnScriptEnv; }

  /// Calls the instance's function of that name, for animation events.
  void AnimationCallback(const std::string& luaMethod);

  void ApplicationDidEnterBackground();
  void ApplicationWillEnterForeground();

  static void Describe(kiln::Class<LuaBehaviourBase>& c);

  std::shared_ptr<kiln::TextAsset> luaScript;
  kiln::Ref<SceneInjections> sceneInjections;
  std::vector<Injection> injections;
  kiln::LuaValue scriptEnv;
  kiln::LuaValue returnScriptEnv;
  bool isManualSetScript = false;

 protected:
  /// The environment of the host that the script runs in; taking it creates the host.
  virtual kiln::LuaEnvironment* GetLuaEnv();
  virtual void CheckAssetBundleManager() {}

  /// Adds what forwards physics contacts to the instance.
  virtual void SetMessager() {}
  virtual std::shared_ptr<kiln::TextAsset> LoadLuaScript(const std::string& name);

 private:
  using Handler = kiln::Callback<void(kiln::LuaValue)>;

  void StartScript();
  void SetInjections(const kiln::LuaValue& table) const;
  void Call(const Handler& handler) const;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnEnable() override { Call(onEnable_); }
  void OnDisable() override { Call(onDisable_); }
  void OnFocus(bool focused) override;
  void OnTeardown() override;

  Handler awake_, start_, onDestroy_, didEnterBackground_, willEnterForeground_, onEnable_, onDisable_;
  kiln::Callback<void(kiln::LuaValue, bool)> onApplicationFocus_;
};

/// Runs in the current sub-game's host, and hears of its object's physics contacts.
class LuaBehaviour : public LuaBehaviourBase {
 public:
  static void Describe(kiln::Class<LuaBehaviour>& c);

 protected:
  void CheckAssetBundleManager() override;

  /// Adds a forwarder for each group of contact handlers that the instance defines.
  void SetMessager() override;

 private:
  template <class Forwarder>
  void AddForwarder();
};

/// Runs in the main app's host, with scripts below "Assets/MainApp/".
class LuaBehaviourMain : public LuaBehaviourBase {
 public:
  /// Accepts the bridge's replies, which are for the app's object.
  void Native_Callback(const std::string&) {}

  static void Describe(kiln::Class<LuaBehaviourMain>& c);

 protected:
  kiln::LuaEnvironment* GetLuaEnv() override;
  std::shared_ptr<kiln::TextAsset> LoadLuaScript(const std::string& name) override;
};

}  // namespace plumwick
