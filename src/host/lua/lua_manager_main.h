#pragma once

#include "host/lua/lua_base_manager.h"

namespace plumwick {

/// The host of the main app's scripts, for the whole run. Built-in scripts come before the main app's pack.
class LuaManagerMain : public LuaHost<LuaManagerMain> {
 public:
  static std::optional<std::string> CustomLoader(std::string& path);

  static std::string& containerPathFolder();

  static void Describe(kiln::Class<LuaManagerMain>& c);

 private:
  kiln::LuaEnvironment::Searcher GetCustomLoader() const override { return &CustomLoader; }
};

}  // namespace plumwick
