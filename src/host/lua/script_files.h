#pragma once

#include <optional>
#include <string>

/// How the hosts find a module's text.
namespace plumwick::ScriptFiles {

/// "ui.page.main" is the path "ui/page/main".
std::string PathOf(const std::string& module);

/// The text of a script asset, from the sub-game's pack (falling back to the main app's) or the main app's.
std::optional<std::string> FromGame(const std::string& asset);
std::optional<std::string> FromMainApp(const std::string& asset);

/// The built-in script "LuaScripts/<path>.lua".
std::optional<std::string> BuiltIn(const std::string& path);

}  // namespace plumwick::ScriptFiles
