#include "host/lua/lua_base_manager.h"

#include "host/lua/lua_updater.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr int kFramesBetweenCollections = 100;
constexpr char kStarterTemplate[] = "LuaEnvStarter";

}  // namespace

std::string& LuaBaseManager::CurrentGameFolder() { return State().CurrentGameFolder; }
bool& LuaBaseManager::HasGameStart() { return State().HasGameStart; }
std::string LuaBaseManager::gamePathFolder() { return GamePathFolderOf(CurrentGameFolder()); }

std::string LuaBaseManager::GamePathFolderOf(const std::string& gameFolder) {
  return "Assets/Game/" + gameFolder + "/LuaScripts/";
}

void LuaBaseManager::OnCreate() {
  if (const Ref<SceneObject> starter = Resources::Load<SceneObject>(kStarterTemplate)) {
    Instantiate(*starter);
  } else {
    LogError("You haven't generated vesk wrap classes!!!");
  }
  SingletonBase::OnCreate();
}

void LuaBaseManager::Init() {
  InitLuaEnv();
  OnInit();
  StartGame();
  StartHotfix(false);
  Scenes::OnLoaded().Add(this,
                         [this](const std::shared_ptr<Scene>& scene, LoadSceneMode) { OnSceneLoaded(scene->Name()); });
}

void LuaBaseManager::InitLuaEnv() {
  luaEnv = std::make_unique<LuaEnvironment>();
  HasGameStart() = false;
  luaEnv->AddSearcher(GetCustomLoader());
}

void LuaBaseManager::OnInit() {
  LoadEntryModule(kCommonMain);
  luaUpdater = Object().GetOrAddComponent<LuaUpdater>();
  if (luaEnv) luaUpdater->OnInit(*luaEnv);
}

void LuaBaseManager::StartGame() {
  // A GameMain that is missing or failed has been told of, and calling into it would only fail again.
  hasGameMain_ = LoadEntryModule(kGameMain);
  if (hasGameMain_) CallScripts("GameMain.Start()");
  HasGameStart() = true;
}

bool LuaBaseManager::LoadEntryModule(const std::string& name) {
  if (!luaEnv) return false;
  try {
    luaEnv->Run(fmt::format("require({})", LuaEnvironment::Quote(name)), "chunk");
    return true;
  } catch (const std::exception& failure) {
    const bool isMissing = Contains(failure.what(), fmt::format("module '{}' not found", name));
    if (!isMissing) LogError("Loading {} failed: {}\n{}", name, failure.what(), StackTraceOf(failure));
    return false;
  }
}

void LuaBaseManager::CallScripts(const std::string& call, bool isOptional) {
  if (!luaEnv) return;
  // An optional function that the game's table leaves out is simply not called.
  const std::string function = call.substr(0, call.find('('));
  const std::string chunk = isOptional ? fmt::format("if {} ~= nil then {} end", function, call) : call;
  try {
    luaEnv->Run(chunk, "chunk");
  } catch (const std::exception& failure) {
    LogError("{} failed: {}\n{}", call, failure.what(), StackTraceOf(failure));
  }
}

void LuaBaseManager::Restart() {
  StopHotfix();
  Dispose();
  InitLuaEnv();
  OnInit();
  StartGame();
  StartHotfix(false);
}

void LuaBaseManager::SafeDoString(const std::string& scriptContent, bool isLoggingError) {
  DoString(scriptContent, "chunk", isLoggingError ? std::optional<std::string>("") : std::nullopt);
}

void LuaBaseManager::RunHotfixCommand(const std::string& luaCmd, const std::string& url) {
  DoString(luaCmd, "luaCmd", fmt::format("the hot fix {}: ", url));
}

void LuaBaseManager::DoString(const std::string& text, const std::string& chunkName,
                              const std::optional<std::string>& loggedSource) {
  if (!luaEnv) return;
  try {
    luaEnv->Run(text, chunkName);
  } catch (const std::exception& failure) {
    if (loggedSource) LogError("Vesk exception : {}{}\n {}", *loggedSource, failure.what(), StackTraceOf(failure));
  }
}

void LuaBaseManager::LoadScript(const std::string& name) {
  SafeDoString(fmt::format("require({})", LuaEnvironment::Quote(name)), false);
}

void LuaBaseManager::ReloadScript(const std::string& name) {
  SafeDoString(fmt::format("package.loaded[{}] = nil", LuaEnvironment::Quote(name)), false);
  LoadScript(name);
}

void LuaBaseManager::Dispose() {
  if (luaUpdater) luaUpdater->OnDispose();
  // Closing waits for any call into the environment that is running, as when its own script restarts it.
  if (luaEnv) luaEnv->Close();
  luaEnv.reset();
}

void LuaBaseManager::OnUpdate() {
  if (!luaEnv) return;
  luaEnv->Tick();
  if (Time::FrameCount() % kFramesBetweenCollections == 0) luaEnv->CollectGarbage();
}

void LuaBaseManager::OnSceneLoaded(const std::string& sceneName) {
  if (!luaEnv || !HasGameStart() || !hasGameMain_ || isQuitting_) return;
  // Quoted, so that a scene's name is never code.
  CallScripts(fmt::format("GameMain.OnLevelWasLoaded({})", LuaEnvironment::Quote(sceneName)), true);
}

void LuaBaseManager::OnQuit() {
  if (!luaEnv || !HasGameStart() || !hasGameMain_) return;
  isQuitting_ = true;
  CallScripts("GameMain.OnApplicationQuit()", true);
}

void LuaBaseManager::Describe(Class<LuaBaseManager>& c) {
  c.Base<SingletonBase>()
      .Constant("frameworkPathFolder", frameworkPathFolder)
      .Method("SafeDoString", &LuaBaseManager::SafeDoString)
      .Names({"scriptContent", "isLoggingError"})
      .Defaults(false)
      .Method("LoadScript", &LuaBaseManager::LoadScript)
      .Names({"name"})
      .Method("ReloadScript", &LuaBaseManager::ReloadScript)
      .Names({"name"})
      .Method("Restart", &LuaBaseManager::Restart)
      .Method("StartHotfix", &LuaBaseManager::StartHotfix)
      .Names({"restart"})
      .Method("StopHotfix", &LuaBaseManager::StopHotfix)
      .Property("CurrentGameFolder", [](LuaBaseManager& self) { return self.CurrentGameFolder(); })
      .Property("HasGameStart", [](LuaBaseManager& self) { return self.HasGameStart(); })
      .Property("gamePathFolder", &LuaBaseManager::gamePathFolder)
      .Field("luaUpdater", &LuaBaseManager::luaUpdater);
}

KILN_CLASS(LuaBaseManager);

}  // namespace plumwick
