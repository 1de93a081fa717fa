#pragma once

#include <optional>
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

/// The built-in script "LuaScripts/<path>.lua".
std::optional<std::string> BuiltIn(const std::string& path);

}  // namespace plumwick::ScriptFiles
