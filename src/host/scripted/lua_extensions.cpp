/*
 * Turns a list of script values into textures, and offers the conversion to scripts.
 */
#include "host/scripted/lua_extensions.h"

namespace plumwick {

using namespace kiln;

std::vector<std::shared_ptr<Texture>> LuaExtensions::ToTextureArray(const std::vector<Value>& list) {
  std::vector<std::shared_ptr<Texture>> textures;
  // Null entries are kept so that positions match: of three entries with a non-texture second, the
  // result has three, the second null.
  for (const Value& entry : list) textures.push_back(entry.As<std::shared_ptr<Texture>>());
  return textures;
}

namespace {

void Describe(Namespace& c) { c.Static("ToTextureArray", &LuaExtensions::ToTextureArray).Names({"list"}); }

KILN_NAMESPACE(LuaExtensions, Describe);

}  // namespace
}  // namespace plumwick
