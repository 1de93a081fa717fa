#pragma once

#include <string>
#include <vector>

#include "kiln/graphics/gl/context.h"
#include "kiln/graphics/gl/gpu_object.h"

namespace kiln::gl {

/// Where each vertex list goes, in every program.
enum Attribute : GLuint { kPosition, kUv, kColor, kNormal, kExtra, kAttributeCount };

/// A linked pair of shaders, with what the engine sets in it.
class Program {
 public:
  /// What the engine puts before a stage's text: the version, precisions, keywords and the inputs it provides.
  static std::string VertexPrelude(const std::vector<std::string>& keywords);
  static std::string FragmentPrelude(const std::vector<std::string>& keywords);

  /// Throws an Error with the compiler's complaint.
  Program(const std::string& vertexText, const std::string& fragmentText);

  struct Uniform {
    std::string name;
    GLint location;
    GLenum type;
    int unit;  ///< For a sampler.
  };

  GLuint Name() const { return program_.Name(); }

  /// The material's uniforms, those that the engine does not set itself.
  const std::vector<Uniform>& MaterialUniforms() const { return uniforms_; }

  GLint model = -1;
  GLint viewProjection = -1;
  GLint projection = -1;
  GLint tint = -1;
  GLint mainTextureTransform = -1;
  GLint time = -1;
  int depthTextureUnit = -1;

 private:
  GpuObject program_;
  std::vector<Uniform> uniforms_;
};

}  // namespace kiln::gl
