#pragma once

#include <string>

#include "kiln/system/files.h"

namespace test {

/// Builds a pack with plumwick-pack, as the build does: of the project under `project`, into `out`. Throws an Error
/// with what the tool said when it fails.
void BuildPack(const kiln::Path& project, const std::string& name, int version, const kiln::Path& out);

/// The script of a Lua-scripted component's class: a table with New, Delete and the functions given.
std::string ScriptedClass(std::string_view functions);

}  // namespace test
