#pragma once

#include <string>

namespace plumwick {

/// Every class, enumeration and table that scripts see, as one file of annotations for a Lua language server
/// (`---@class`, `---@field`, `---@param`, `---@return`, `---@enum`). It is made from the class descriptions, so it
/// says what the bindings really accept. It is also valid Lua: run, it builds empty stand-ins of the globals, with the
/// enumerations' and constants' real values.
std::string LuaAnnotations();

}  // namespace plumwick
