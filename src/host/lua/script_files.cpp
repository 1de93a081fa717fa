#include "host/lua/script_files.h"

#include "content/loading/resources_manager.h"
#include "host/lua/lua_base_manager.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

std::optional<std::string> TextOf(const std::shared_ptr<TextAsset>& script) {
  return script ? std::optional(script->text) : std::nullopt;
}

}  // namespace

std::string ScriptFiles::PathOf(const std::string& module) { return ReplaceAll(module, ".", "/"); }

std::optional<std::string> ScriptFiles::FromGame(const std::string& asset) {
  return TextOf(ResourcesManager::Load<TextAsset>(asset, false));
}

std::optional<std::string> ScriptFiles::FromGameOnly(const std::string& asset) {
  return TextOf(ResourcesManager::LoadOwn<TextAsset>(asset));
}

bool ScriptFiles::IsEntryModule(const std::string& path) {
  return path == LuaBaseManager::kCommonMain || path == LuaBaseManager::kGameMain;
}

std::optional<std::string> ScriptFiles::FromMainApp(const std::string& asset) {
  return TextOf(ResourcesManager::Load<TextAsset>(asset, true));
}

std::optional<std::string> ScriptFiles::BuiltIn(const std::string& asset) {
  return TextOf(ResourcesManager::LoadResources<TextAsset>(asset));
}

std::string ScriptFiles::BuiltInPath(const std::string& path) {
  return std::string(ResourcesManager::RESOURCES_LOCAL_DIRECTORY) + LuaBaseManager::frameworkPathFolder + path + ".lua";
}

std::optional<std::string> ScriptFiles::FirstFound(std::span<const Candidate> candidates, std::string& path) {
  std::vector<std::string> tried;
  for (const Candidate& candidate : candidates) {
    if (auto script = candidate.load(candidate.asset)) {
      path = candidate.asset;
      return script;
    }
    tried.push_back(candidate.asset);
  }
  LogError("Load lua script error with all paths:{}", Join(tried, ", "));
  return std::nullopt;
}

}  // namespace plumwick
