#include "host/lua/lua_manager_main.h"

#include "host/lua/script_files.h"

namespace plumwick {

using namespace kiln;

namespace {

struct MainHostFolders {
  std::string containerPathFolder = "Assets/MainApp/LuaScripts/";
};

}  // namespace

std::string& LuaManagerMain::containerPathFolder() { return Service<MainHostFolders>().containerPathFolder; }

std::optional<std::string> LuaManagerMain::CustomLoader(std::string& path) {
  const std::string p = ScriptFiles::PathOf(path);
  path = p + ".lua.txt";
  const ScriptFiles::Candidate candidates[] = {
      {ScriptFiles::BuiltInPath(p), &ScriptFiles::BuiltIn},
      {containerPathFolder() + path, &ScriptFiles::FromMainApp},
      {path, &ScriptFiles::FromMainApp},
  };
  return ScriptFiles::FirstFound(candidates, path);
}

void LuaManagerMain::Describe(Class<LuaManagerMain>& c) {
  DescribeSingleton(c)
      // A script gets the text and then the chunk's name: local text, path = LuaManagerMain.CustomLoader("ui.main")
      .Static("CustomLoader", &LuaManagerMain::CustomLoader)
      .References({ReferenceKind::kInOut})
      .Names({"path"})
      .StaticField("containerPathFolder", &MainHostFolders::containerPathFolder);
}

KILN_CLASS(LuaManagerMain);

}  // namespace plumwick
