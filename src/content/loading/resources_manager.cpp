#include "content/loading/resources_manager.h"

#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/packs/file_helper.h"
#include "kiln/assets/resources.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

ResourcesManager::State& ResourcesManager::Get() { return Service<State>(); }

void ResourcesManager::SetGameFolderName(const std::string& gameName) {
  Get().GAME_FOLDER = ToLower(gameName);
  Get().SUBGAME_RESOURCES_DIRECTORY = "Assets/Game/" + Get().GAME_FOLDER + "/";
}

namespace {

bool MayLoadFrom(LoadPatternEnum pattern, LoadPatternEnum where) {
  return pattern == where || pattern == LoadPatternEnum::All;
}

Value LoadFromPacks(const ClassInfo* type, const std::string& asset, bool isMainApp, bool checksFallback) {
  const ResourcesManager::State& state = ResourcesManager::Get();
  const bool isOfMainApp = isMainApp || Contains(asset, state.MAINGAME_RESOURCES_DIRECTORY);
  if (isOfMainApp) {
    if (const Ref<AssetBundleManager> main = AssetBundleManager::Instance()) {
      if (Value found = main->LoadAsset(type, asset); found.HasValue()) return found;
    }
  } else if (const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance()) {
    if (Value found = game->LoadAsset(type, asset); found.HasValue()) return found;
  }

  const std::string mainPath = ReplaceAll(asset, state.SUBGAME_RESOURCES_DIRECTORY, state.MAINGAME_RESOURCES_DIRECTORY);
  if (checksFallback && !AssetBundleBaseGameManager::ShouldFallbackFromMain(mainPath, asset)) return {};
  const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
  if (!main) return {};
  Value found = main->LoadAsset(type, mainPath);
  if (found.HasValue()) LogWarning("Subapp res loading from main: {}", asset);
  return found;
}

Value LoadAsPatternAllows(const ClassInfo* type, const std::string& asset, bool isMainApp, bool checksFallback) {
  const LoadPatternEnum pattern = ResourcesManager::Get().LoadPattern->ResourcesLoadPatternEnum();
  if (MayLoadFrom(pattern, LoadPatternEnum::AssetBundle)) {
    if (Value found = LoadFromPacks(type, asset, isMainApp, checksFallback); found.HasValue()) return found;
  }
  if (MayLoadFrom(pattern, LoadPatternEnum::Original)) return ResourcesManager::LoadResources(type, asset);
  return {};
}

}  // namespace

Value ResourcesManager::Load(const ClassInfo* type, const std::string& asset, bool isMainApp) {
  return LoadAsPatternAllows(type, asset, isMainApp, false);
}

Value ResourcesManager::LoadChecked(const ClassInfo* type, const std::string& asset, bool isMainApp) {
  return LoadAsPatternAllows(type, asset, isMainApp, true);
}

Value ResourcesManager::LoadByRelativePath(const ClassInfo* type, const std::string& asset) {
  return Load(type, Get().SUBGAME_RESOURCES_DIRECTORY + asset, false);
}

Value ResourcesManager::LoadMainAppResource(const ClassInfo* type, const std::string& asset) {
  return Load(type, Get().MAINGAME_RESOURCES_DIRECTORY + asset, true);
}

Value ResourcesManager::LoadContainerResource(const ClassInfo* type, const std::string& asset) {
  return Load(type, CONTAINER_RESOURCES_DIRECTORY + asset, true);
}

Value ResourcesManager::LoadResources(const ClassInfo* type, const std::string& asset) {
  const std::string name =
      FileHelper::AbsoluteToRelativePath(RESOURCES_LOCAL_DIRECTORY, FileHelper::GetPathWithoutExtension(asset));
  return Resources::Load(name, type);
}

std::optional<std::string> ResourcesManager::LoadTextFile(const std::string& file) {
  std::optional<std::string> bytes = LoadByteFile(file);
  if (bytes && bytes->starts_with("\xEF\xBB\xBF")) bytes->erase(0, 3);
  return bytes;
}

std::optional<std::string> ResourcesManager::LoadByteFile(const std::string& file) {
  if (file.empty() || !std::filesystem::exists(file)) return std::nullopt;
  try {
    return ReadFile(file);
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    return std::nullopt;
  }
}

namespace {

const ClassInfo* AnyAsset() { return nullptr; }

void Describe(Namespace& c) {
  using namespace ResourcesManager;
  c.Constant("RESOURCES_LOCAL_DIRECTORY", RESOURCES_LOCAL_DIRECTORY)
      .Constant("CONTAINER_RESOURCES_DIRECTORY", CONTAINER_RESOURCES_DIRECTORY)
      .StaticField("LoadPattern", &State::LoadPattern)
      .StaticField("GAME_FOLDER", &State::GAME_FOLDER)
      .StaticField("SUBGAME_RESOURCES_DIRECTORY", &State::SUBGAME_RESOURCES_DIRECTORY)
      .StaticField("MAINGAME_RESOURCES_DIRECTORY", &State::MAINGAME_RESOURCES_DIRECTORY)
      .Static("SetGameFolderName", &SetGameFolderName)
      .Static("Load", [](const ClassInfo* type, const std::string& asset,
                         bool isMainApp) { return Load(type, asset, isMainApp); })
      .Defaults(false)
      .Static("Load", [](const std::string& asset) { return Load(AnyAsset(), asset, false); })
      .Static("LoadByRelativePath",
              [](const ClassInfo* type, const std::string& asset) { return LoadByRelativePath(type, asset); })
      .Static("LoadByRelativePath", [](const std::string& asset) { return LoadByRelativePath(AnyAsset(), asset); })
      .Static("LoadMainAppResource",
              [](const ClassInfo* type, const std::string& asset) { return LoadMainAppResource(type, asset); })
      .Static("LoadMainAppResource", [](const std::string& asset) { return LoadMainAppResource(AnyAsset(), asset); })
      .Static("LoadContainerResource",
              [](const ClassInfo* type, const std::string& asset) { return LoadContainerResource(type, asset); })
      .Static("LoadContainerResource",
              [](const std::string& asset) { return LoadContainerResource(AnyAsset(), asset); })
      .Static("LoadResources",
              [](const ClassInfo* type, const std::string& asset) { return LoadResources(type, asset); })
      .Static("LoadResources", [](const std::string& asset) { return LoadResources(AnyAsset(), asset); })
      .Static("LoadTextFile", &LoadTextFile)
      .Static("LoadByteFile", &LoadByteFile);
}

KILN_NAMESPACE(ResourcesManager, Describe);

}  // namespace
}  // namespace plumwick
