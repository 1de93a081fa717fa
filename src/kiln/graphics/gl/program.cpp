/*
 * Builds a linked program from two shader texts and sorts its uniforms for drawing. The preludes
 * make the opening of each stage's text. The constructor compiles both stages, links them and
 * walks the active uniforms: those the engine sets go into fields of their own, the rest into the
 * list for materials.
 */
#include "kiln/graphics/gl/program.h"

#include "kiln/system/error.h"

namespace kiln::gl {
namespace {

// In the order of the Attribute enum, since the index becomes the attribute's location.
constexpr std::string_view kAttributeNames[kAttributeCount] = {"aPosition", "aUv", "aColor", "aNormal", "aExtra"};

std::string Defines(const std::vector<std::string>& keywords) {
  std::string text;
  for (const std::string& keyword : keywords) text += "#define " + keyword + " 1\n";
  return text;
}

// Both stages get these same lines. Each precision is written out because the stages have
// different defaults, and a uniform used in both must match to link.
constexpr std::string_view kCommon =
    "uniform highp mat4 kiln_Model;\n"
    "uniform highp mat4 kiln_ViewProjection;\n"
    "uniform highp mat4 kiln_Projection;\n"
    "uniform highp vec4 kiln_Time;\n"
    "uniform mediump vec4 kiln_Tint;\n"
    "uniform highp vec4 _MainTex_ST;\n";

GLuint CompileStage(GLenum stage, const std::string& text) {
  const GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint isCompiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
  if (!isCompiled) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw Error("its {} stage does not compile: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
  }
  return shader;
}

}  // namespace

std::string Program::VertexPrelude(const std::vector<std::string>& keywords) {
  std::string text = "#version 300 es\nprecision highp float;\n" + Defines(keywords) + std::string(kCommon);
  // The closing #line makes compile errors count from the first line of the shader's own text.
  text += "in vec3 aPosition;\nin vec2 aUv;\nin vec4 aColor;\nin vec3 aNormal;\nin vec4 aExtra;\n#line 1\n";
  return text;
}

std::string Program::FragmentPrelude(const std::vector<std::string>& keywords) {
  return "#version 300 es\nprecision mediump float;\n" + Defines(keywords) + std::string(kCommon) +
         "uniform highp sampler2D _CameraDepthTexture;\n#line 1\n";
}

Program::Program(const std::string& vertexText, const std::string& fragmentText) {
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexText);
  GLuint fragment = 0;
  try {
    fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentText);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  const GLuint program = glCreateProgram();
  // Owned before linking, so a throw further down still deletes the program.
  program_ = GpuObject(program, GpuKind::kProgram);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Locations take effect only at the next link, so this must come before it.
  for (GLuint i = 0; i < kAttributeCount; ++i) glBindAttribLocation(program, i, kAttributeNames[i].data());
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint isLinked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
  if (!isLinked) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw Error("it does not link: {}", log);
  }

  // glUniform1i below sets samplers in the program in use.
  glUseProgram(program);
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  int units = 0;
  // Only uniforms that the shaders use are listed; the fields of the others stay -1. Samplers take
  // units in the order they are met: if the depth texture is the second of three, it gets 1 and
  // the others 0 and 2.
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    const GLint location = glGetUniformLocation(program, name);
    const std::string_view named = name;
    if (named == "kiln_Model") {
      model = location;
    } else if (named == "kiln_ViewProjection") {
      viewProjection = location;
    } else if (named == "kiln_Projection") {
      projection = location;
    } else if (named == "kiln_Tint") {
      tint = location;
    } else if (named == "_MainTex_ST") {
      mainTextureTransform = location;
    } else if (named == "kiln_Time") {
      time = location;
    } else if (type == GL_SAMPLER_2D) {
      glUniform1i(location, units);
      if (named == "_CameraDepthTexture") {
        depthTextureUnit = units++;
      } else {
        uniforms_.push_back({std::string(named), location, type, units++});
      }
    } else {
      uniforms_.push_back({std::string(named), location, type, -1});
    }
  }
}

}  // namespace kiln::gl
