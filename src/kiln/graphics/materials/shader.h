#pragma once

#include <map>
#include <set>

#include "kiln/assets/asset.h"
#include "kiln/graphics/materials/render_state.h"
#include "kiln/math/math.h"

namespace kiln {

namespace gl {
class Program;
}

using ShaderKeywords = std::set<std::string>;

/// A ".shader" file (see docs/formats.md): passes of GLSL with their render states. It is compiled when first drawn
/// with. One that does not compile is logged once, and draws nothing.
class Shader : public Asset {
 public:
  struct Pass {
    RenderState state;

    /// For each of the four blend factors, the material's number that gives it; empty where `state` does.
    std::string blendProperties[4];
    std::string vertex;
    std::string fragment;
  };

  /// Throws an Error that gives the line.
  static std::shared_ptr<Shader> Parse(std::string_view text);

  /// The shader that declares this name, in a mounted source or else the built-in resources. When there is none, that
  /// is logged and the result is null.
  static std::shared_ptr<Shader> Find(std::string_view name);

  /// For the graphics module. Null when it does not compile.
  gl::Program* ProgramFor(int pass, const ShaderKeywords& keywords) const;

  static void Describe(Class<Shader>& c);

  /// What Find knows it by, from the first line of its file.
  std::string shaderName;

  int queue = RenderQueue::kOpaque;
  std::vector<Pass> passes;

  // What a material has until it is given something else.
  std::map<std::string, Vector4, std::less<>> defaultNumbers;
  std::map<std::string, Color, std::less<>> defaultTextures;

 private:
  mutable std::map<ShaderKeywords, std::map<int, std::shared_ptr<gl::Program>>> programs_;
};

}  // namespace kiln
