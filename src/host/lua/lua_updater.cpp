#include "host/lua/lua_updater.h"

namespace plumwick {

using namespace kiln;

namespace {

template <class Handler, class... Args>
void CallLogged(const Handler& handler, std::string_view name, Args... args) {
  if (!handler) return;
  try {
    handler(args...);
  } catch (const std::exception& failure) {
    LogError("{} err : {}\n{}", name, failure.what(), StackTraceOf(failure));
  }
}

}  // namespace

void LuaUpdater::OnInit(LuaEnvironment& env) {
  const LuaValue globals = env.Globals();
  luaUpdate = globals.Get("Update").As<decltype(luaUpdate)>();
  luaLateUpdate = globals.Get("LateUpdate").As<decltype(luaLateUpdate)>();
  luaFixedUpdate = globals.Get("FixedUpdate").As<decltype(luaFixedUpdate)>();
}

void LuaUpdater::OnDispose() {
  luaUpdate = nullptr;
  luaLateUpdate = nullptr;
  luaFixedUpdate = nullptr;
}

void LuaUpdater::OnUpdate() { CallLogged(luaUpdate, "luaUpdate", Time::Delta(), Time::UnscaledDelta()); }
void LuaUpdater::OnLateUpdate() { CallLogged(luaLateUpdate, "luaLateUpdate"); }
void LuaUpdater::OnFixedUpdate() { CallLogged(luaFixedUpdate, "luaFixedUpdate", Time::kFixedDelta); }

void LuaUpdater::Describe(Class<LuaUpdater>& c) {
  c.Field("luaUpdate", &LuaUpdater::luaUpdate)
      .Field("luaLateUpdate", &LuaUpdater::luaLateUpdate)
      .Field("luaFixedUpdate", &LuaUpdater::luaFixedUpdate)
      .Method("OnDispose", &LuaUpdater::OnDispose);
}

KILN_CLASS(LuaUpdater);

}  // namespace plumwick
