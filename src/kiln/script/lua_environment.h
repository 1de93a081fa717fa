#pragma once

#include <functional>
#include <optional>

#include "kiln/script/lua_value.h"

namespace kiln {

namespace lua {
class State;
}

/// A Lua state with the standard libraries and every exported class. It loads text only, and no native modules.
class LuaEnvironment {
 public:
  /// Gives the source of a module, or nothing. It may rewrite `name`, which then names the chunk.
  using Searcher = std::function<std::optional<std::string>(std::string& name)>;

  LuaEnvironment();
  LuaEnvironment(const LuaEnvironment&) = delete;
  ~LuaEnvironment();

  /// From now on everything that C++ holds of it is inert. A call that is running goes on to its end, and the state is
  /// freed when the last such call has returned.
  void Close();
  bool IsOpen() const;

  /// Runs a chunk and gives its results; `scope`, if given, is its table of globals. Throws an Error with the script's
  /// stack trace. Once closed, it does nothing.
  std::vector<LuaValue> Run(std::string_view source, const std::string& chunkName = "chunk",
                            const LuaValue& scope = {});

  LuaValue Globals();
  LuaValue NewTable();

  /// `require` asks the searchers in the order in which they were added.
  void AddSearcher(Searcher searcher);

  /// A small step of garbage collection, to be taken once a frame.
  void Tick();
  void CollectGarbage();

  /// A full collection in every environment that is open, as when a great deal has just been let go.
  static void CollectAllGarbage();

  /// Compiles a chunk without running it, and throws an Error naming the chunk and the line of a syntax error.
  static void CheckSyntax(std::string_view source, const std::string& chunkName);

  /// `text` as a Lua string literal, so that it can never be code.
  static std::string Quote(std::string_view text);

  /// Where the script is whose call into C++ is running, as Lua puts it before an error: "path:line: ". Empty when no
  /// script's call is running, as in a routine that C++ resumes. A warning that a script's mistake causes starts
  /// with it, so that it names the script and the line.
  static std::string CallerLocation();

 private:
  std::shared_ptr<lua::State> state_;
};

}  // namespace kiln
