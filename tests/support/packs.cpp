/*
 * Runs the built pack tool through the shell, turning its failure into an exception, and wraps Lua
 * functions into a class.
 */
#include "support/packs.h"

#include <sys/wait.h>

#include "kiln/object/engine.h"
#include "kiln/system/error.h"

namespace test {

void BuildPack(const kiln::Path& project, const std::string& name, int version, const kiln::Path& out) {
  const kiln::Path said = project / "pack-said";
  // The name stands unquoted, so it must be one plain word.
  const std::string command =
      fmt::format("'{}/../../bin/plumwick-pack' --name {} --version {} --project '{}' --out '{}' 2>'{}'",
                  kiln::ShareFolder(), name, version, project.string(), out.string(), said.string());
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw kiln::Error("plumwick-pack failed: {}", kiln::TryReadFile(said).value_or("?"));
  }
}

std::string ScriptedClass(std::string_view functions) {
  // Doubled braces come out of the format as single ones; functions is an argument, so its own
  // braces stay as written.
  return fmt::format(R"(
local Class = {{}}
Class.__index = Class
function Class.New() return setmetatable({{}}, Class) end
function Class:Delete() end
{}
return Class
)",
                     functions);
}

}  // namespace test
