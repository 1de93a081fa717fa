#pragma once

#include <optional>
#include <span>
#include <string>

/// How the hosts find a module's text.
namespace plumwick::ScriptFiles {

/// "ui.page.main" is the path "ui/page/main".
std::string PathOf(const std::string& module);

/// The text of a script asset, from the sub-game's pack (falling back to the main app's) or the main app's.
std::optional<std::string> FromGame(const std::string& asset);

/// The same without the main app's: the entry modules of a game are its own, or none.
std::optional<std::string> FromGameOnly(const std::string& asset);

/// "CommonMain" and "GameMain", which every host runs first.
bool IsEntryModule(const std::string& path);
std::optional<std::string> FromMainApp(const std::string& asset);

/// The built-in script at `asset`, a path below "Assets/Resources/".
std::optional<std::string> BuiltIn(const std::string& asset);

/// The asset path of the built-in script of a module's path: "Assets/Resources/LuaScripts/<path>.lua".
std::string BuiltInPath(const std::string& path);

/// One place where a host looks for a module.
struct Candidate {
  std::string asset;
  std::optional<std::string> (*load)(const std::string& asset);
};

/// The text of the first candidate that exists, with its asset path put in `path`, so that the chunk, and every
/// message about it, names the script that was run. When none exists, `path` is left as it is and one error lists
/// every path that was tried.
std::optional<std::string> FirstFound(std::span<const Candidate> candidates, std::string& path);

}  // namespace plumwick::ScriptFiles
