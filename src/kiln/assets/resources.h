#pragma once

#include "kiln/assets/asset.h"

/// The assets that are built into the app. Code names one by its place under resources/, without the extension
/// ("UI/UI Root"); a file refers to it by its whole project path ("Assets/Resources/UI/UI Root.prefab").
namespace kiln::Resources {

inline constexpr std::string_view kPrefix = "Assets/Resources/";

/// Nothing when there is no resource of that name and kind. A damaged one is logged.
Value Load(std::string_view name, const ClassInfo* wanted);

/// Load<SceneObject> gives a template, ready for Instantiate.
template <class T>
Loaded<T> Load(std::string_view name) {
  return Load(name, &ClassOf<T>()).template As<Loaded<T>>();
}

/// Frees every asset, built in or of a mounted source, that nobody holds.
void ReleaseUnused();

const std::shared_ptr<AssetSource>& Source();

}  // namespace kiln::Resources
