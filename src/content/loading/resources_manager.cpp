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

/// How a sub-game's asset that its pack lacks may come from the main app's.
enum class Fallback { kAlways, kChecked, kNever };

Value LoadFromPacks(const ClassInfo* type, const std::string& asset, bool isMainApp, Fallback fallback) {
  const ResourcesManager::State& state = ResourcesManager::Get();
  const bool isOfMainApp = isMainApp || Contains(asset, state.MAINGAME_RESOURCES_DIRECTORY);
  if (isOfMainApp) {
    if (const Ref<AssetBundleManager> main = AssetBundleManager::Instance()) {
      if (Value found = main->LoadAsset(type, asset); found.HasValue()) return found;
    }
  } else if (const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance()) {
    if (Value found = game->LoadAsset(type, asset); found.HasValue()) return found;
  }

  if (fallback == Fallback::kNever) return {};
  const std::string mainPath = ReplaceAll(asset, state.SUBGAME_RESOURCES_DIRECTORY, state.MAINGAME_RESOURCES_DIRECTORY);
  if (fallback == Fallback::kChecked && !AssetBundleBaseGameManager::ShouldFallbackFromMain(mainPath, asset)) return {};
  const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
  if (!main) return {};
  Value found = main->LoadAsset(type, mainPath);
  if (found.HasValue()) LogWarning("Subapp res loading from main: {}", asset);
  return found;
}

Value LoadAsPatternAllows(const ClassInfo* type, const std::string& asset, bool isMainApp, Fallback fallback) {
  const LoadPatternEnum pattern = ResourcesManager::Get().LoadPattern->ResourcesLoadPatternEnum();
  if (MayLoadFrom(pattern, LoadPatternEnum::AssetBundle)) {
    if (Value found = LoadFromPacks(type, asset, isMainApp, fallback); found.HasValue()) return found;
  }
  if (MayLoadFrom(pattern, LoadPatternEnum::Original)) return ResourcesManager::LoadResources(type, asset);
  return {};
}

}  // namespace

Value ResourcesManager::Load(const ClassInfo* type, const std::string& asset, bool isMainApp) {
  return LoadAsPatternAllows(type, asset, isMainApp, Fallback::kAlways);
}

Value ResourcesManager::LoadOwn(const ClassInfo* type, const std::string& asset) {
  return LoadAsPatternAllows(type, asset, false, Fallback::kNever);
}

Value ResourcesManager::LoadChecked(const ClassInfo* type, const std::string& asset, bool isMainApp) {
  return LoadAsPatternAllows(type, asset, isMainApp, Fallback::kChecked);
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

namespace {

/// The code units that the bytes spell, most significant byte first or last as the byte-order mark said.
template <class Unit>
std::basic_string<Unit> UnitsOf(std::string_view bytes, bool isBigEndian) {
  std::basic_string<Unit> units;
  for (size_t at = 0; at + sizeof(Unit) <= bytes.size(); at += sizeof(Unit)) {
    uint32_t unit = 0;
    for (size_t i = 0; i < sizeof(Unit); ++i) {
      const auto byte = static_cast<uint8_t>(bytes[at + (isBigEndian ? i : sizeof(Unit) - 1 - i)]);
      unit = unit << 8 | byte;
    }
    units.push_back(static_cast<Unit>(unit));
  }
  return units;
}

/// UTF-8 from a file's bytes, as its byte-order mark says they are written; UTF-8 without one.
std::string DecodeText(std::string bytes) {
  struct Mark {
    std::string_view bytes;
    int unitSize;
    bool isBigEndian;
  };
  using namespace std::string_view_literals;
  static constexpr Mark kMarks[] = {{"\xFF\xFE\0\0"sv, 4, false},
                                    {"\0\0\xFE\xFF"sv, 4, true},
                                    {"\xEF\xBB\xBF"sv, 1, false},
                                    {"\xFF\xFE"sv, 2, false},
                                    {"\xFE\xFF"sv, 2, true}};
  for (const Mark& mark : kMarks) {
    if (!bytes.starts_with(mark.bytes)) continue;
    const std::string_view rest = std::string_view(bytes).substr(mark.bytes.size());
    if (mark.unitSize == 1) return std::string(rest);
    if (mark.unitSize == 2) return ToUtf8(UnitsOf<char16_t>(rest, mark.isBigEndian));
    return ToUtf8(UnitsOf<char32_t>(rest, mark.isBigEndian));
  }
  return bytes;
}

}  // namespace

std::optional<std::string> ResourcesManager::LoadTextFile(const std::string& file) {
  std::optional<std::string> bytes = LoadByteFile(file);
  return bytes ? std::optional(DecodeText(std::move(*bytes))) : std::nullopt;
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
  c.Summary(
       "Loads an asset by its project path (\"Assets/Game/hello/Art/heart.png\") from the running game's pack, "
       "the main app's or the built-in resources; nothing, with a warning, when none has it")
      .Constant("RESOURCES_LOCAL_DIRECTORY", RESOURCES_LOCAL_DIRECTORY)
      .Constant("CONTAINER_RESOURCES_DIRECTORY", CONTAINER_RESOURCES_DIRECTORY)
      .StaticField("LoadPattern", &State::LoadPattern, kScript | kNotNil)
      .StaticField("GAME_FOLDER", &State::GAME_FOLDER)
      .StaticField("SUBGAME_RESOURCES_DIRECTORY", &State::SUBGAME_RESOURCES_DIRECTORY)
      .StaticField("MAINGAME_RESOURCES_DIRECTORY", &State::MAINGAME_RESOURCES_DIRECTORY)
      .Static("SetGameFolderName", &SetGameFolderName)
      .Names({"gameName"})
      // A script is told of a path that finds nothing.
      .Static("Load",
              [](const ClassInfo* type, const std::string& asset, bool isMainApp) {
                return Reported(Load(type, asset, isMainApp), "ResourcesManager.Load", asset, PathEnding::kWith);
              })
      .Names({"type", "asset", "isMainApp"})
      .Defaults(false)
      .GivesTheClassAsked()
      .Static("Load",
              [](const std::string& asset) {
                return Reported(Load(AnyAsset(), asset, false), "ResourcesManager.Load", asset, PathEnding::kWith);
              })
      .Names({"asset"})
      .Static("LoadByRelativePath",
              [](const ClassInfo* type, const std::string& asset) {
                return Reported(LoadByRelativePath(type, asset), "ResourcesManager.LoadByRelativePath",
                                Get().SUBGAME_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"type", "asset"})
      .GivesTheClassAsked()
      .Static("LoadByRelativePath",
              [](const std::string& asset) {
                return Reported(LoadByRelativePath(AnyAsset(), asset), "ResourcesManager.LoadByRelativePath",
                                Get().SUBGAME_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"asset"})
      .Static("LoadMainAppResource",
              [](const ClassInfo* type, const std::string& asset) {
                return Reported(LoadMainAppResource(type, asset), "ResourcesManager.LoadMainAppResource",
                                Get().MAINGAME_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"type", "asset"})
      .GivesTheClassAsked()
      .Static("LoadMainAppResource",
              [](const std::string& asset) {
                return Reported(LoadMainAppResource(AnyAsset(), asset), "ResourcesManager.LoadMainAppResource",
                                Get().MAINGAME_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"asset"})
      .Static("LoadContainerResource",
              [](const ClassInfo* type, const std::string& asset) {
                return Reported(LoadContainerResource(type, asset), "ResourcesManager.LoadContainerResource",
                                CONTAINER_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"type", "asset"})
      .GivesTheClassAsked()
      .Static("LoadContainerResource",
              [](const std::string& asset) {
                return Reported(LoadContainerResource(AnyAsset(), asset), "ResourcesManager.LoadContainerResource",
                                CONTAINER_RESOURCES_DIRECTORY + asset, PathEnding::kWith);
              })
      .Names({"asset"})
      .Static("LoadResources",
              [](const ClassInfo* type, const std::string& asset) {
                return Reported(LoadResources(type, asset), "ResourcesManager.LoadResources", asset);
              })
      .Names({"type", "asset"})
      .GivesTheClassAsked()
      .Static("LoadResources",
              [](const std::string& asset) {
                return Reported(LoadResources(AnyAsset(), asset), "ResourcesManager.LoadResources", asset);
              })
      .Names({"asset"})
      .Static("LoadTextFile", &LoadTextFile)
      .Names({"file"})
      .Static("LoadByteFile", &LoadByteFile)
      .Names({"file"});
}

KILN_NAMESPACE(ResourcesManager, Describe);

}  // namespace
}  // namespace plumwick
