#pragma once

#include "core/component_singleton.h"
#include "kiln/script/lua_environment.h"

namespace plumwick {

class LuaUpdater;

/// A Lua host: one environment, started on creation with "CommonMain" and then "GameMain", ticked every frame, told of
/// scene loads and of the app's end. Other parts of the app run Lua text in it through SafeDoString.
class LuaBaseManager : public SingletonBase {
 public:
  static constexpr char frameworkPathFolder[] = "LuaScripts/";

  /// The entry modules: the first defines the per-frame functions, the second the game's table.
  static constexpr char kCommonMain[] = "CommonMain";
  static constexpr char kGameMain[] = "GameMain";

  /// Runs the text under the chunk name "chunk". Nothing escapes; a failure is logged only when asked.
  void SafeDoString(const std::string& scriptContent, bool isLoggingError = false);

  /// As SafeDoString with its failures logged, for the command of the hot fix at `url`, which its error names.
  void RunHotfixCommand(const std::string& luaCmd, const std::string& url);
  void LoadScript(const std::string& name);
  void ReloadScript(const std::string& name);

  /// Null while it has none.
  kiln::LuaEnvironment* GetLuaEnv() const { return luaEnv.get(); }

  /// A fresh environment, started as at creation.
  void Restart();

  void StartHotfix(bool /*restart*/) {}
  void StopHotfix() {}

  /// The game folder whose scripts the host runs; the sub-game's host alone uses it.
  std::string& CurrentGameFolder();
  bool& HasGameStart();
  std::string gamePathFolder();

  /// Where a game's scripts are in its pack.
  static std::string GamePathFolderOf(const std::string& gameFolder);

  static void Describe(kiln::Class<LuaBaseManager>& c);

  kiln::Ref<LuaUpdater> luaUpdater;

 protected:
  struct HostState {
    std::string CurrentGameFolder;
    bool HasGameStart = false;
  };

  void OnCreate() override;
  void Init() override;
  void Dispose() override;

  /// Where `require` looks for a module that the standard searchers do not have.
  virtual kiln::LuaEnvironment::Searcher GetCustomLoader() const = 0;

  void InitLuaEnv();
  void OnInit();
  void StartGame();

  /// The host's own calls into its scripts. Unlike SafeDoString they log a failure, with its traceback, and go on.
  /// Loading answers whether the module ran; the searchers have told of one that they could not find.
  bool LoadEntryModule(const std::string& name);
  void CallScripts(const std::string& call, bool isOptional = false);

  std::unique_ptr<kiln::LuaEnvironment> luaEnv;

 private:
  /// Runs `text`, and logs a failure, after `loggedSource`, only when that is given.
  void DoString(const std::string& text, const std::string& chunkName, const std::optional<std::string>& loggedSource);

  virtual HostState& State() = 0;

  void OnUpdate() override;
  void OnQuit() override;
  void OnSceneLoaded(const std::string& sceneName);

  bool isQuitting_ = false;
  bool hasGameMain_ = false;  ///< In the present environment.
};

/// The base of one host type: its own instance and state.
template <class T>
class LuaHost : public ComponentSingleton<T, LuaBaseManager> {
 protected:
  /// The state of this host type, whether or not an instance exists.
  static LuaBaseManager::HostState& TypeState() { return kiln::Service<OwnState>(); }

 private:
  struct OwnState : LuaBaseManager::HostState {};

  LuaBaseManager::HostState& State() override { return TypeState(); }
};

}  // namespace plumwick
