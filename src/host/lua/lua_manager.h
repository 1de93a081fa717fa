#pragma once

#include "host/lua/lua_base_manager.h"

namespace plumwick {

/// The host of the current sub-game's scripts. A new game gets a new environment; after QuitGame the old one runs on
/// until the next start replaces it.
class LuaManager : public LuaHost<LuaManager> {
 public:
  /// Rewrites `path` to the chunk's name, and gives the script, or nothing.
  static std::optional<std::string> CustomLoader(std::string& path);

  /// Puts the host on the game that the resources manager's folder names, unless it runs that one already.
  static kiln::Routine RestartGame(kiln::Ref<LuaManager> host);
  kiln::Routine RestartGame() { return RestartGame(this); }

  void QuitGame() { CurrentGameFolder().clear(); }

  static void Describe(kiln::Class<LuaManager>& c);

 private:
  void Init() override;
  kiln::LuaEnvironment::Searcher GetCustomLoader() const override { return &CustomLoader; }
};

}  // namespace plumwick
