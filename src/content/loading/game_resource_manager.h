#pragma once

#include <string>

/// Bundles directly below the installed packs' root, for scripts of an older layout. It loads no scenes.
namespace plumwick::GameResourceManager {

/// The persistent data folder, then "/AssetBundle/".
std::string RES_ROOT();

std::string GetAssetBundlePath(const std::string& bundle, const std::string& app);
bool CheckAssetBundleIsReady(const std::string& bundle);

}  // namespace plumwick::GameResourceManager
