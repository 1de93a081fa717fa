#pragma once

#include "kiln/graphics/materials/material.h"
#include "kiln/kiln.h"

namespace plumwick {

/// A component that shows pictures through materials of its own, for a DynamicAsset on its object to set. The base
/// exposes none.
class SetTextureScript : public kiln::Component {
 public:
  /// The material that takes a new texture under that index, or null.
  virtual std::shared_ptr<kiln::Material> GetMaterial(int index);

  /// Makes `texture` the main texture of the material under that index; nothing when there is none.
  virtual void SetTexture(std::shared_ptr<kiln::Texture> texture, int index);

  static void Describe(kiln::Class<SetTextureScript>& c);
};

}  // namespace plumwick
