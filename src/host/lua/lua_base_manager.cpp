#include "host/lua/lua_base_manager.h"

#include "host/lua/lua_updater.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"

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
  LoadScript("CommonMain");
  luaUpdater = Object().GetOrAddComponent<LuaUpdater>();
  if (luaEnv) luaUpdater->OnInit(*luaEnv);
}

void LuaBaseManager::StartGame() {
  LoadScript("GameMain");
  SafeDoString("GameMain.Start()", false);
  HasGameStart() = true;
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
  if (!luaEnv) return;
  try {
    luaEnv->Run(scriptContent, "chunk");
  } catch (const std::exception& failure) {
    if (isLoggingError) LogError("Vesk exception : {}\n {}", failure.what(), StackTraceOf(failure));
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
  if (!luaEnv || !HasGameStart() || isQuitting_) return;
  // Quoted, so that a scene's name is never code.
  SafeDoString(fmt::format("GameMain.OnLevelWasLoaded({})", LuaEnvironment::Quote(sceneName)), false);
}

void LuaBaseManager::OnQuit() {
  if (!luaEnv || !HasGameStart()) return;
  isQuitting_ = true;
  SafeDoString("GameMain.OnApplicationQuit()", false);
}

void LuaBaseManager::Describe(Class<LuaBaseManager>& c) {
  c.Base<SingletonBase>()
      .Constant("frameworkPathFolder", frameworkPathFolder)
      .Method("SafeDoString", &LuaBaseManager::SafeDoString)
      .Defaults(false)
      .Method("LoadScript", &LuaBaseManager::LoadScript)
      .Method("ReloadScript", &LuaBaseManager::ReloadScript)
      .Method("Restart", &LuaBaseManager::Restart)
      .Method("StartHotfix", &LuaBaseManager::StartHotfix)
      .Method("StopHotfix", &LuaBaseManager::StopHotfix)
      .Property("CurrentGameFolder", [](LuaBaseManager& self) { return self.CurrentGameFolder(); })
      .Property("HasGameStart", [](LuaBaseManager& self) { return self.HasGameStart(); })
      .Property("gamePathFolder", &LuaBaseManager::gamePathFolder)
      .Field("luaUpdater", &LuaBaseManager::luaUpdater);
}

KILN_CLASS(LuaBaseManager);

}  // namespace plumwick
