#pragma once

#include <memory>
#include <vector>

#include "kiln/graphics/textures/texture.h"

/// Conversions that scripts ask for.
namespace plumwick::LuaExtensions {

/// As long as the list; an entry that is not a texture becomes nil.
std::vector<std::shared_ptr<kiln::Texture>> ToTextureArray(const std::vector<kiln::Value>& list);

}  // namespace plumwick::LuaExtensions
