#pragma once

#include <memory>
#include <optional>

#include "content/loading/load_pattern.h"
#include "kiln/assets/asset.h"

/// The one way in for an asset by its project path: from the current sub-game's pack, the main app's, the
/// framework's folder in the main app's, or the built-in resources, as the load pattern allows. A sub-game asset that
/// its pack lacks is taken from the same place in the main app's pack.
namespace plumwick::ResourcesManager {

inline constexpr char RESOURCES_LOCAL_DIRECTORY[] = "Assets/Resources/";
inline constexpr char CONTAINER_RESOURCES_DIRECTORY[] = "Assets/PMLibraryKilnOrbivane/";

struct State {
  std::shared_ptr<ILoadPattern> LoadPattern = std::make_shared<DefaultLoadPattern>();
  std::string GAME_FOLDER;
  std::string SUBGAME_RESOURCES_DIRECTORY = "Assets/Game//";
  std::string MAINGAME_RESOURCES_DIRECTORY = "Assets/MainApp/";
};

State& Get();

/// Stores the name in lower case, and the sub-game's root with it.
void SetGameFolderName(const std::string& gameName);

/// Nothing when it is found nowhere. A sub-game's asset that its pack cannot give is asked of the main app's pack at
/// the same place below "Assets/MainApp/".
kiln::Value Load(const kiln::ClassInfo* type, const std::string& asset, bool isMainApp = false);

/// The same, except that the main app's pack is asked only when it holds the asset and the sub-game's does not.
kiln::Value LoadChecked(const kiln::ClassInfo* type, const std::string& asset, bool isMainApp);

template <class T>
kiln::Loaded<T> Load(const std::string& asset, bool isMainApp = false) {
  return LoadChecked(&kiln::ClassOf<T>(), asset, isMainApp).template As<kiln::Loaded<T>>();
}

/// A sub-game's asset from its own pack, or the built-in resources as the pattern allows; never the main app's.
kiln::Value LoadOwn(const kiln::ClassInfo* type, const std::string& asset);

template <class T>
kiln::Loaded<T> LoadOwn(const std::string& asset) {
  return LoadOwn(&kiln::ClassOf<T>(), asset).template As<kiln::Loaded<T>>();
}

kiln::Value LoadByRelativePath(const kiln::ClassInfo* type, const std::string& asset);
kiln::Value LoadMainAppResource(const kiln::ClassInfo* type, const std::string& asset);
kiln::Value LoadContainerResource(const kiln::ClassInfo* type, const std::string& asset);

/// A built-in resource by its project path, whatever the pattern.
kiln::Value LoadResources(const kiln::ClassInfo* type, const std::string& asset);

template <class T>
kiln::Loaded<T> LoadResources(const std::string& asset) {
  return LoadResources(&kiln::ClassOf<T>(), asset).template As<kiln::Loaded<T>>();
}

/// Nothing for an empty name or a missing file; a read that fails is logged. A text with a byte-order mark is read as
/// the mark says (UTF-8, UTF-16 or UTF-32), and one without it as UTF-8.
std::optional<std::string> LoadTextFile(const std::string& file);
std::optional<std::string> LoadByteFile(const std::string& file);

}  // namespace plumwick::ResourcesManager
