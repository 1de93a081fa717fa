#include "content/textures/set_texture_script.h"

namespace plumwick {

using namespace kiln;

std::shared_ptr<Material> SetTextureScript::GetMaterial(int /*index*/) { return nullptr; }

void SetTextureScript::Describe(Class<SetTextureScript>& c) { c.Method("GetMaterial", &SetTextureScript::GetMaterial); }

KILN_CLASS(SetTextureScript);

}  // namespace plumwick
