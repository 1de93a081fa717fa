/*
 * Opens a Lua state for the host, narrows its loading functions to source text, routes `require`
 * through the host's searchers, and runs chunks. Script work goes through `state_->Protect`, and
 * results leave the state as LuaValues made by `lua::Hold` or `lua::HoldStack`. The constructor's
 * order matters: the standard libraries must be open before the text-only chunk captures and
 * replaces their functions. Weak references to the states are shared through a service, so that
 * one call can collect garbage in each that is still open.
 */
#include "kiln/script/lua_environment.h"

#include <lualib.h>

#include "kiln/script/bindings.h"
#include "kiln/script/script_watch.h"
#include "kiln/system/log.h"
#include "kiln/system/service.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

/// Loads as every script is loaded: text only, a byte-order mark left out. Gives Lua's status.
int TryLoadText(lua_State* L, std::string_view source, const std::string& chunkName) {
  // luaL_loadbufferx does not skip a byte-order mark as luaL_loadfilex does, so left in place it
  // would be a syntax error.
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  // The "@" tells Lua that the chunk name is a file name, so that messages begin with "name:line:"
  // instead of quoting the source.
  return luaL_loadbufferx(L, source.data(), source.size(), ("@" + chunkName).c_str(), "t");
}

void LoadText(lua_State* L, std::string_view source, const std::string& chunkName) {
  if (TryLoadText(L, source, chunkName) != LUA_OK) lua_error(L);
}

int Print(lua_State* L) {
  std::vector<std::string> pieces;
  for (int i = 1, count = lua_gettop(L); i <= count; ++i) {
    // This honours `__tostring` and pushes a new string. The text is copied before the pop, since
    // the view points into Lua's memory.
    luaL_tolstring(L, i, nullptr);
    pieces.emplace_back(lua::ToStringView(L, -1));
    lua_pop(L, 1);
  }
  LogInfo("LUA: {}", Join(pieces, "\t"));
  return 0;
}

int Search(lua_State* L) {
  const std::string module = luaL_checkstring(L, 1);
  // Iterates over a copy, so a searcher that adds another one while it runs does not invalidate
  // the loop.
  for (const auto& searcher : std::vector(lua::State::Of(L).searchers)) {
    // Each searcher starts from the name that `require` was given; a rewrite by one that found
    // nothing does not reach the next.
    std::string name = module;
    if (const auto source = searcher(name)) {
      // A syntax error is raised here and ends the `require`, without asking later searchers.
      // Otherwise the loaded chunk and its name are the two results that `require` expects.
      LoadText(L, *source, name);
      lua_pushstring(L, name.c_str());
      return 2;
    }
  }
  lua_pushfstring(L, "no script for '%s'", module.c_str());
  return 1;
}

/// Bytecode is not checked by Lua and can corrupt it, so every way of loading is held to text.
constexpr std::string_view kTextOnly = R"(
  local search, load, loadfile, assert = ..., load, loadfile, assert
  package.searchers = { package.searchers[1], search }
  package.loadlib = nil
  function _G.load(chunk, name, _, ...) return load(chunk, name, "t", ...) end
  function _G.loadfile(file, _, ...) return loadfile(file, "t", ...) end
  function _G.dofile(file) return assert(loadfile(file, "t"))() end
)";

/// Every environment that has been made, for a collection across all of them.
struct MadeStates {
  std::vector<std::weak_ptr<lua::State>> states;
};

}  // namespace

LuaEnvironment::LuaEnvironment() : state_(std::make_shared<lua::State>()) {
  auto& made = Service<MadeStates>().states;
  std::erase_if(made, [](const std::weak_ptr<lua::State>& state) { return state.expired(); });
  made.push_back(state_);
  state_->Protect([](lua_State* L) {
    luaL_openlibs(L);
    ScriptWatch::WatchCoroutines(L);
    lua_register(L, "print", lua::Guard<Print>);
    LoadText(L, kTextOnly, "kiln");
    // This becomes the chunk's `...`, which it binds to `search`.
    lua_pushcfunction(L, lua::Guard<Search>);
    lua_call(L, 1, 0);
    lua::OpenBindings(L);
  });
}

LuaEnvironment::~LuaEnvironment() { Close(); }

void LuaEnvironment::Close() { state_->Close(); }
bool LuaEnvironment::IsOpen() const { return state_->IsOpen(); }

std::vector<LuaValue> LuaEnvironment::Run(std::string_view source, const std::string& chunkName,
                                          const LuaValue& scope) {
  std::vector<LuaValue> results;
  state_->Protect([&](lua_State* L) {
    LoadText(L, source, chunkName);
    if (scope) {
      lua::Push(L, scope);
      // A loaded chunk has `_ENV` as its first upvalue, so replacing that changes where its
      // globals live, for this chunk alone.
      lua_setupvalue(L, -2, 1);
    }
    lua_call(L, 0, LUA_MULTRET);
    results = lua::HoldStack(L);
  });
  return results;
}

LuaValue LuaEnvironment::Globals() {
  LuaValue globals;
  state_->Protect([&](lua_State* L) {
    lua_pushglobaltable(L);
    globals = lua::Hold(L, -1);
  });
  return globals;
}

LuaValue LuaEnvironment::NewTable() {
  LuaValue table;
  state_->Protect([&](lua_State* L) {
    lua_newtable(L);
    table = lua::Hold(L, -1);
  });
  return table;
}

void LuaEnvironment::AddSearcher(Searcher searcher) { state_->searchers.push_back(std::move(searcher)); }

void LuaEnvironment::Tick() {
  state_->Protect([](lua_State* L) { lua_gc(L, LUA_GCSTEP, 1); });
}

void LuaEnvironment::CollectGarbage() {
  state_->Protect([](lua_State* L) { lua_gc(L, LUA_GCCOLLECT); });
}

void LuaEnvironment::CollectAllGarbage() {
  for (const std::weak_ptr<lua::State>& made : Service<MadeStates>().states) {
    // The lock keeps the state alive throughout its own collection.
    const std::shared_ptr<lua::State> state = made.lock();
    if (state && state->IsOpen()) state->Protect([](lua_State* L) { lua_gc(L, LUA_GCCOLLECT); });
  }
}

void LuaEnvironment::CheckSyntax(std::string_view source, const std::string& chunkName) {
  const std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), &lua_close);
  if (!L) throw Error("no memory to compile {}", chunkName);
  if (TryLoadText(L.get(), source, chunkName) != LUA_OK) throw Error("{}", lua_tostring(L.get(), -1));
}

std::string LuaEnvironment::Quote(std::string_view text) {
  std::string literal = "\"";
  for (const unsigned char c : text) {
    // Anything else becomes a three-digit decimal escape. The fixed width matters: a newline
    // before "5" gives \0105, which Lua reads as \010 and then "5". Bytes from 128 up pass
    // unchanged, which needs `c` to be unsigned.
    const bool isPlain = c >= ' ' && c != '"' && c != '\\';
    literal += isPlain ? std::string(1, static_cast<char>(c)) : fmt::format("\\{:03}", c);
  }
  return literal + '"';
}

}  // namespace kiln
