#include "host/scripted/lua_behaviour_base.h"

#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/loading/resources_manager.h"
#include "host/lua/lua_manager.h"
#include "host/lua/lua_manager_main.h"
#include "host/scripted/lua_contact_behaviours.h"

namespace plumwick {

using namespace kiln;

LuaEnvironment* LuaBehaviourBase::GetLuaEnv() {
  const Ref<LuaManager> host = LuaManager::Instance();
  return host ? host->GetLuaEnv() : nullptr;
}

std::shared_ptr<TextAsset> LuaBehaviourBase::LoadLuaScript(const std::string& name) {
  return ResourcesManager::LoadByRelativePath(&ClassOf<TextAsset>(), name).As<std::shared_ptr<TextAsset>>();
}

void LuaBehaviourBase::SetScript(const std::string& assetName) {
  const bool isRunning = static_cast<bool>(scriptEnv);
  luaScript = LoadLuaScript(assetName);
  if (isRunning) return LogError("the script was setup!Don't set again");
  if (!luaScript) return LogError("your script path is error!please check filepath : {}", assetName);
  isManualSetScript = true;
  StartScript();
  Call(start_);
}

void LuaBehaviourBase::OnCreate() {
  if (luaScript && !isManualSetScript) StartScript();
}

void LuaBehaviourBase::OnFirstFrame() {
  if (!isManualSetScript) Call(start_);
}

void LuaBehaviourBase::SetInjections(const LuaValue& table) const {
  table.Set("this", Value(const_cast<LuaBehaviourBase*>(this)));
  for (const Injection& injection : injections) table.Set(injection.name, injection);
  if (sceneInjections) {
    for (const Injection& injection : sceneInjections->variables) table.Set(injection.name, injection);
  }
}

void LuaBehaviourBase::StartScript() {
  // Messages and tracebacks name a script by its asset's path, as the scene does.
  const std::string& script = luaScript->path.empty() ? luaScript->name : luaScript->path;
  LuaEnvironment* env = GetLuaEnv();
  if (!env) throw Error("{} has no Lua host to run {} in", Object().Name(), script);

  scriptEnv = env->NewTable();
  const LuaValue fallBack = env->NewTable();
  fallBack.Set("__index", env->Globals());
  scriptEnv.SetMetatable(fallBack);
  SetInjections(scriptEnv);
  CheckAssetBundleManager();

  const std::vector<LuaValue> results = env->Run(luaScript->text, script, scriptEnv);
  // It still ran for its side effects, but a behaviour without its class is nearly always a forgotten return.
  if (results.empty()) {
    LogError(
        "{} on \"{}\" returns no class table, so its Awake, Start and other functions are never called: end the "
        "script with \"return\" and the class",
        script, Object().Name());
  }
  if (!results.empty()) {
    const LuaValue& type = results.front();
    if (!type.IsTable()) throw Error("{}: the script returns no class table", script);
    const LuaValue make = type.Get("New");
    if (!make.IsFunction()) throw Error("{}: the class has no New", script);
    const std::vector<LuaValue> made = make.Call();
    if (made.empty() || !made.front().IsTable()) throw Error("{}: New makes no table", script);
    returnScriptEnv = made.front();
    SetInjections(returnScriptEnv);

    const auto read = [&](const char* name) { return returnScriptEnv.Get(name).As<Handler>(); };
    awake_ = read("Awake");
    start_ = read("Start");
    onDestroy_ = read("OnDestroy");
    didEnterBackground_ = read("ApplicationDidEnterBackground");
    willEnterForeground_ = read("ApplicationWillEnterForeground");
    onEnable_ = read("OnEnable");
    onDisable_ = read("OnDisable");
    onApplicationFocus_ = returnScriptEnv.Get("OnApplicationFocus").As<decltype(onApplicationFocus_)>();
    SetMessager();
  }
  Call(awake_);
}

void LuaBehaviourBase::Call(const Handler& handler) const {
  if (handler) handler(returnScriptEnv);
}

void LuaBehaviourBase::OnFocus(bool focused) {
  if (onApplicationFocus_) onApplicationFocus_(returnScriptEnv, focused);
}

void LuaBehaviourBase::AnimationCallback(const std::string& luaMethod) {
  if (const LuaValue method = returnScriptEnv.Get(luaMethod); method.IsFunction()) method.Call({returnScriptEnv});
}

void LuaBehaviourBase::ApplicationDidEnterBackground() { Call(didEnterBackground_); }
void LuaBehaviourBase::ApplicationWillEnterForeground() { Call(willEnterForeground_); }

void LuaBehaviourBase::OnTeardown() {
  if (returnScriptEnv) {
    // The class contract asks for Delete; the rest of the teardown happens without it too.
    if (const LuaValue remove = returnScriptEnv.Get("Delete"); remove.IsFunction()) remove.Call({returnScriptEnv});
    Call(onDestroy_);
  }
  scriptEnv = {};
  returnScriptEnv = {};
  injections.clear();
}

void LuaBehaviour::CheckAssetBundleManager() {
  const Ref<AssetBundleSubGameManager> manager = AssetBundleSubGameManager::Instance();
  const bool isBundlePattern =
      ResourcesManager::Get().LoadPattern->ResourcesLoadPatternEnum() == LoadPatternEnum::AssetBundle;
  if (isBundlePattern && !(manager && manager->IsReady)) {
    LogError("Error script started, as subapp's AssetBundle manager is not ready : {}", Object().Name());
  }
}

template <class Forwarder>
void LuaBehaviour::AddForwarder() {
  if (!LuaBehaviourMessageBase::Handles(returnScriptEnv, Forwarder::kHandlers)) return;
  // A copy of the object brings its forwarders along; this component takes over the one that was its original's.
  for (const Ref<Forwarder>& forwarder : Object().GetComponents<Forwarder>()) {
    if (!forwarder->mLuaBehaviour || forwarder->mLuaBehaviour.Get() == this) return forwarder->Setup(*this);
  }
  Object().AddComponent<Forwarder>()->Setup(*this);
}

void LuaBehaviour::SetMessager() {
  AddForwarder<LuaTriggerBehaviour2D>();
  AddForwarder<LuaTriggerBehaviour>();
  AddForwarder<LuaCollisionBehaviour2D>();
  AddForwarder<LuaCollisionBehaviour>();
  AddForwarder<LuaCollisionStayBehaviour>();
  AddForwarder<LuaCollisionStayBehaviour2D>();
}

LuaEnvironment* LuaBehaviourMain::GetLuaEnv() {
  const Ref<LuaManagerMain> host = LuaManagerMain::Instance();
  return host ? host->GetLuaEnv() : nullptr;
}

std::shared_ptr<TextAsset> LuaBehaviourMain::LoadLuaScript(const std::string& name) {
  return ResourcesManager::LoadMainAppResource(&ClassOf<TextAsset>(), name).As<std::shared_ptr<TextAsset>>();
}

void LuaBehaviourBase::Describe(Class<LuaBehaviourBase>& c) {
  c.Summary(
      "A behaviour written in Lua: its script returns a class, whose instance gets the object's calls; this is the "
      "component");
  c.Field("luaScript", &LuaBehaviourBase::luaScript, kSaved | kScript)
      .Field("sceneInjections", &LuaBehaviourBase::sceneInjections, kSaved | kScript)
      .Field("injections", &LuaBehaviourBase::injections, kSaved | kScript)
      .Field("scriptEnv", &LuaBehaviourBase::scriptEnv)
      .Field("returnScriptEnv", &LuaBehaviourBase::returnScriptEnv)
      .Method("SetScript", &LuaBehaviourBase::SetScript)
      .Names({"assetName"})
      .Method("GetTable", &LuaBehaviourBase::GetTable)
      .Method("AnimationCallback", &LuaBehaviourBase::AnimationCallback, kScript | kMessage)
      .Names({"luaMethod"})
      .Method("ApplicationDidEnterBackground", &LuaBehaviourBase::ApplicationDidEnterBackground, kScript | kMessage)
      .Method("ApplicationWillEnterForeground", &LuaBehaviourBase::ApplicationWillEnterForeground, kScript | kMessage);
}

void LuaBehaviour::Describe(Class<LuaBehaviour>& c) {
  c.Summary("A behaviour written in Lua that runs in the current game's host, as a game's scene gives it to an object");
  c.Base<LuaBehaviourBase>().Export();
}

void LuaBehaviourMain::Describe(Class<LuaBehaviourMain>& c) {
  c.Summary("A behaviour written in Lua that runs in the main app's host; the first one starts that host");
  c.Base<LuaBehaviourBase>()
      .Method("Native_Callback", &LuaBehaviourMain::Native_Callback, kScript | kMessage)
      .Names({"text"});
}

KILN_CLASS(LuaBehaviourBase);
KILN_CLASS(LuaBehaviour);
KILN_CLASS(LuaBehaviourMain);

}  // namespace plumwick
