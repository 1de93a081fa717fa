#pragma once

#include "kiln/kiln.h"
#include "kiln/script/lua_environment.h"

namespace plumwick {

/// Calls the scripts' "Update", "LateUpdate" and "FixedUpdate", as an environment defined them when it was bound. A
/// handler that fails is logged, and called again the next time.
class LuaUpdater : public kiln::Component {
 public:
  /// Reads the three globals now: functions defined later are not seen.
  void OnInit(kiln::LuaEnvironment& env);
  void Restart(kiln::LuaEnvironment& env) { OnInit(env); }
  void OnDispose();

  static void Describe(kiln::Class<LuaUpdater>& c);

  kiln::Callback<void(float, float)> luaUpdate;
  kiln::Callback<void()> luaLateUpdate;
  kiln::Callback<void(float)> luaFixedUpdate;

 private:
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnTeardown() override { OnDispose(); }
};

}  // namespace plumwick
