/*
 * Supplies the base behaviour for components whose materials take pictures: SetTexture asks the
 * virtual GetMaterial for its target, so a subclass can override that one method alone.
 */
#include "content/textures/set_texture_script.h"

namespace plumwick {

using namespace kiln;

// Null here makes the base's SetTexture do nothing.
std::shared_ptr<Material> SetTextureScript::GetMaterial(int /*index*/) { return nullptr; }

void SetTextureScript::SetTexture(std::shared_ptr<Texture> texture, int index) {
  if (const std::shared_ptr<Material> material = GetMaterial(index)) material->SetMainTexture(std::move(texture));
}

void SetTextureScript::Describe(Class<SetTextureScript>& c) {
  c.Method("GetMaterial", &SetTextureScript::GetMaterial)
      .Names({"index"})
      .Method("SetTexture", &SetTextureScript::SetTexture)
      .Names({"texture", "index"});
}

KILN_CLASS(SetTextureScript);

}  // namespace plumwick
