/*
 * Draws vertices, quads and meshes with OpenGL ES, and clears and reads back what was drawn. One
 * shared Device holds the current target, the counters and the buffers for vertices made anew for
 * each drawing. The draw functions bind their geometry, then go through DrawPasses, which binds
 * the target and sets state and uniforms before each pass. UseTarget only records where drawing
 * goes; the framebuffer is bound when something is drawn or cleared. The target also remembers
 * depth writes, so the order of draws and clears decides whether depth is tested.
 */
#include "kiln/graphics/gl/device.h"

#include <glm/gtc/matrix_transform.hpp>

#include "kiln/graphics/gl/program.h"
#include "kiln/graphics/pipeline.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/render_texture.h"
#include "kiln/system/error.h"
#include "kiln/system/time.h"

namespace kiln::gl {
namespace {

/// Quads in one draw call at most, so that 16-bit indices reach every corner.
constexpr size_t kMostQuadsADraw = 16384;

// Needs a context to be there already: without one the GpuObject would come out empty and never
// delete the name.
GpuObject NewBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return {name, GpuKind::kBuffer};
}

struct Device {
  // Maps 0 to 1 onto the clip range of -1 to 1, so (0.5, 0.5) lands in the middle of the viewport.
  Device() { target.projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f); }

  /// Drawing goes to the screen, in unit space, until somebody says otherwise.
  Target target;
  // Counted once a pass, so a mesh drawn with two passes adds 2.
  int64_t drawCalls = 0;
  int64_t meshUploads = 0;

  // For vertices that are made anew for each drawing. Made on first use, since a service may live without a context.
  GpuObject layout;
  GpuObject vertices;
  GpuObject indices;
  GpuObject quadIndices;

  // Gets the context first, since the objects below belong to it. A layout whose context has gone
  // tests false, so everything is then built again for the new one.
  void MakeStream() {
    Context::Get();
    if (layout) return;
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    layout = GpuObject(name, GpuKind::kVertexArray);
    vertices = NewBuffer();
    indices = NewBuffer();
    quadIndices = NewBuffer();
    glBindVertexArray(layout.Name());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.Name());
    glEnableVertexAttribArray(kPosition);
    // This records the buffer bound at the moment in the layout. Later uploads refill that same
    // buffer, so the pointers stay good.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    std::vector<uint16_t> corners;
    corners.reserve(kMostQuadsADraw * 6);
    // Two triangles a quad, sharing the diagonal from corner 0 to corner 2. Quad 1 gives 4, 5, 6,
    // 4, 6, 7; the last, quad 16383, ends at corner 65535, the highest 16-bit value.
    for (size_t quad = 0; quad < kMostQuadsADraw; ++quad) {
      const auto first = static_cast<uint16_t>(quad * 4);
      for (const int corner : {0, 1, 2, 0, 2, 3}) corners.push_back(static_cast<uint16_t>(first + corner));
    }
    // The index buffer binding belongs to the bound vertex array. DrawVertices and DrawQuads share
    // this layout, so each binds its own index buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices.Name());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(uint16_t)), corners.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
  }
};

Device& TheDevice() { return Service<Device>(); }

// The enum's value is the index, so the table must keep the enum's order. The same holds for the
// two tables below.
GLenum BlendOf(BlendFactor factor) {
  static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,
                                        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                        GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                        GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
  return kFactors[static_cast<int>(factor)];
}

GLenum ComparisonOf(Comparison comparison) {
  static constexpr GLenum kTests[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_LEQUAL,
                                      GL_EQUAL,  GL_NOTEQUAL, GL_GEQUAL, GL_GREATER};
  return kTests[static_cast<int>(comparison)];
}

GLenum StencilActionOf(StencilAction action) {
  static constexpr GLenum kActions[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
  return kActions[static_cast<int>(action)];
}

// Turns each setting off as well as on, as GL keeps what the previous draw left. The state is a
// copy, so the style's stencil can replace the material's for this draw alone.
void ApplyState(RenderState state, const DrawStyle& style) {
  Target& target = TheDevice().target;
  if (style.stencil) state.stencil = *style.stencil;
  // One and zero, for colour and alpha alike, mean that the source replaces what is there, which
  // is the same as not blending.
  const bool blends = !(state.source == BlendFactor::kOne && state.destination == BlendFactor::kZero &&
                        state.sourceAlpha == BlendFactor::kOne && state.destinationAlpha == BlendFactor::kZero);
  if (blends) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(BlendOf(state.source), BlendOf(state.destination), BlendOf(state.sourceAlpha),
                        BlendOf(state.destinationAlpha));
  } else {
    glDisable(GL_BLEND);
  }

  // A projection that turns y over also turns clockwise faces anticlockwise.
  const bool isMirrored = target.projection[0][0] * target.projection[1][1] < 0;
  if (state.cull == CullMode::kOff) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(isMirrored ? GL_CCW : GL_CW);
    glCullFace(state.cull == CullMode::kBack ? GL_BACK : GL_FRONT);
  }

  // A cleared depth is 1, the farthest there is, so these two comparisons pass everywhere. Plain
  // less is not among them, as a fragment at exactly 1 would fail it.
  const bool passesOnClearDepth = state.depthTest == Comparison::kLessEqual || state.depthTest == Comparison::kAlways;
  const bool isDepthUseless = !target.hasDepthWritten && passesOnClearDepth && !state.writesDepth;
  if (target.usesDepth && target.hasDepth && !isDepthUseless) {
    // Noted for the draws that follow. After a clear, a sprite that tests less-or-equal without
    // writing is drawn untested; once a mesh has written depth, the same sprite is tested.
    target.hasDepthWritten = target.hasDepthWritten || state.writesDepth;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(ComparisonOf(state.depthTest));
    glDepthMask(state.writesDepth ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }

  const StencilState& stencil = state.stencil;
  // The target's hasDepth stands for the stencil too. A test that always passes and keeps the
  // value has no effect, so it is left off.
  if (target.hasDepth && !(stencil.test == Comparison::kAlways && stencil.onPass == StencilAction::kKeep)) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(ComparisonOf(stencil.test), stencil.reference, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, StencilActionOf(stencil.onPass));
  } else {
    glDisable(GL_STENCIL_TEST);
  }

  const GLboolean color = state.writesColor && style.writesColor ? GL_TRUE : GL_FALSE;
  glColorMask(color, color, color, color);

  // A clip can narrow the viewport but not reach beyond it.
  PixelRect scissor = target.viewport;
  if (style.clip) scissor = scissor.Intersection(*style.clip);
  glEnable(GL_SCISSOR_TEST);
  glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

// Compares the colour as packed bytes. Opaque black and transparent black have textures of their
// own; any other colour, such as a grey, gets white.
const std::shared_ptr<Texture>& PlainTexture(const Color& color) {
  const Color32 packed = Color32::From(color);
  if (packed == Color32{0, 0, 0, 255}) return Texture::Black();
  if (packed == Color32{0, 0, 0, 0}) return Texture::Transparent();
  return Texture::White();
}

// A uniform that the program does not use has a location or unit of -1 and is skipped. The program
// must be in use first, because glUniform calls act on the current one.
void ApplyUniforms(const Program& program, const Material& material, const DrawStyle& style,
                   const Matrix4& localToWorld) {
  const Target& target = TheDevice().target;
  glUseProgram(program.Name());
  if (program.model >= 0) glUniformMatrix4fv(program.model, 1, GL_FALSE, &localToWorld[0][0]);
  if (program.viewProjection >= 0) {
    const Matrix4 viewProjection = target.projection * target.view;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  }
  if (program.projection >= 0) glUniformMatrix4fv(program.projection, 1, GL_FALSE, &target.projection[0][0]);
  if (program.tint >= 0) glUniform4f(program.tint, style.tint.r, style.tint.g, style.tint.b, style.tint.a);
  if (program.mainTextureTransform >= 0) {
    glUniform4f(program.mainTextureTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                material.mainTextureOffset.x, material.mainTextureOffset.y);
  }
  if (program.time >= 0) {
    // At 40 seconds the shader gets 2, 40, 80 and 120.
    const auto now = static_cast<float>(Time::Now());
    glUniform4f(program.time, now / 20, now, now * 2, now * 3);
  }
  if (program.depthTextureUnit >= 0) {
    glActiveTexture(GL_TEXTURE0 + program.depthTextureUnit);
    if (target.depthTexture) {
      glBindTexture(GL_TEXTURE_2D, target.depthTexture);
    } else {
      // White reads as 1, the depth of the far plane, as if nothing had been drawn.
      Texture::White()->Bind();
    }
  }
  for (const Program::Uniform& uniform : program.MaterialUniforms()) {
    if (uniform.unit >= 0) {
      glActiveTexture(GL_TEXTURE0 + uniform.unit);
      const Texture* texture = nullptr;
      // Keeps the material's texture alive until it is bound, as `texture` is a bare pointer.
      std::shared_ptr<Texture> held;
      // The style's texture comes first, for the main texture only, then the material's, then the
      // shader's default, then white.
      if (style.texture && uniform.name == Material::kMainTexture) {
        texture = style.texture;
      } else if ((held = material.GetTexture(uniform.name))) {
        texture = held.get();
      } else {
        const auto& defaults = material.shader->defaultTextures;
        const auto found = defaults.find(uniform.name);
        texture = PlainTexture(found != defaults.end() ? found->second : Color::White()).get();
      }
      texture->Bind();
      continue;
    }
    const Vector4 value = material.GetVector(uniform.name);
    switch (uniform.type) {
      case GL_FLOAT:
        glUniform1f(uniform.location, value.x);
        break;
      case GL_FLOAT_VEC2:
        glUniform2f(uniform.location, value.x, value.y);
        break;
      case GL_FLOAT_VEC3:
        glUniform3f(uniform.location, value.x, value.y, value.z);
        break;
      case GL_FLOAT_VEC4:
        glUniform4f(uniform.location, value.x, value.y, value.z, value.w);
        break;
      case GL_INT:
      case GL_BOOL:
        glUniform1i(uniform.location, WholeBetween(value.x, INT32_MIN / 2, INT32_MAX / 2));
        break;
      default:
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

/// Calls `draw` once for each pass that is asked for, with its program and state in place.
template <class Draw>
void DrawPasses(const DrawStyle& style, int pass, const Matrix4& localToWorld, Draw&& draw) {
  const Material& material = style.material ? *style.material : *Material::ForSprites();
  if (!material.shader) return;
  // A negative pass asks for all. With two passes, -1 draws 0 and 1, 1 draws the second alone, and
  // 2 gives an empty range, so nothing is drawn.
  const int count = material.PassCount();
  const int first = pass < 0 ? 0 : pass;
  const int end = pass < 0 ? count : std::min(pass + 1, count);
  BindTarget();
  for (int p = first; p < end; ++p) {
    const Program* program = material.shader->ProgramFor(p, material.Keywords());
    // A pass without a program is left out and not counted, while the others still draw.
    if (!program) continue;
    ApplyState(material.StateOf(p), style);
    ApplyUniforms(*program, material, style, localToWorld);
    draw();
    ++TheDevice().drawCalls;
  }
}

// The stream layout has no arrays for these two, so the shader reads the constants: a normal along
// -z and zeros. They belong to the context and not to the vertex array, so they are set for each
// drawing.
void SetPlainAttributes() {
  glVertexAttrib3f(kNormal, 0, 0, -1);
  glVertexAttrib4f(kExtra, 0, 0, 0, 0);
}

}  // namespace

Target& CurrentTarget() { return TheDevice().target; }

void UseTarget(std::shared_ptr<RenderTexture> texture) {
  Target& target = TheDevice().target;
  target.width = texture ? texture->Width() : Screen::Width();
  target.height = texture ? texture->Height() : Screen::Height();
  target.hasDepth = texture ? texture->HasDepth() : true;
  target.viewport = {0, 0, target.width, target.height};
  // Moved last, because the lines above still read from it. The target then shares in owning the
  // texture.
  target.texture = std::move(texture);
}

void BindTarget() {
  const Target& target = TheDevice().target;
  const GLuint framebuffer = target.texture ? target.texture->Framebuffer() : Context::Get().ScreenFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(target.viewport.x, target.viewport.y, target.viewport.width, target.viewport.height);
}

// glClear ignores the viewport but obeys the scissor and the write masks. So the scissor is set to
// the viewport, and each mask that an earlier draw may have closed is opened.
void Clear(std::optional<Color> color, bool depth, bool stencil) {
  BindTarget();
  const Target& target = TheDevice().target;
  glEnable(GL_SCISSOR_TEST);
  glScissor(target.viewport.x, target.viewport.y, target.viewport.width, target.viewport.height);
  GLbitfield bits = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color->r, color->g, color->b, color->a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth && target.hasDepth) {
    TheDevice().target.hasDepthWritten = false;
    glDepthMask(GL_TRUE);
    // ApplyState counts on this value when it leaves out a depth test.
    glClearDepthf(1);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (stencil && target.hasDepth) {
    glStencilMask(0xFF);
    glClearStencil(0);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

void DrawVertices(const DrawStyle& style, int pass, std::span<const Vertex> vertices,
                  std::span<const uint32_t> indices) {
  if (vertices.empty() || indices.empty()) return;
  Device& device = TheDevice();
  device.MakeStream();
  glBindVertexArray(device.layout.Name());
  glBindBuffer(GL_ARRAY_BUFFER, device.vertices.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.indices.Name());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
  SetPlainAttributes();
  // The vertices are taken to be in world space already, hence the identity matrix.
  DrawPasses(style, pass, Matrix4(1),
             [&] { glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr); });
  glBindVertexArray(0);
}

// Works in runs of at most 16384 quads. 70000 corners are 17500 quads: one run of 16384, then one
// of 1116 from corner 65536. One to three corners left over are not drawn. A run goes through all
// its passes before the next begins.
void DrawQuads(const DrawStyle& style, int pass, std::span<const Vertex> corners) {
  Device& device = TheDevice();
  device.MakeStream();
  for (size_t first = 0; first + 4 <= corners.size(); first += kMostQuadsADraw * 4) {
    const size_t count = std::min(corners.size() / 4 - first / 4, kMostQuadsADraw);
    glBindVertexArray(device.layout.Name());
    glBindBuffer(GL_ARRAY_BUFFER, device.vertices.Name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex)), &corners[first], GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.quadIndices.Name());
    SetPlainAttributes();
    DrawPasses(style, pass, Matrix4(1),
               [&] { glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr); });
  }
  glBindVertexArray(0);
}

void DrawMesh(const DrawStyle& style, int pass, const Mesh& mesh, int part, const Matrix4& localToWorld) {
  if (mesh.Triangles().empty()) return;
  Context::Get();
  size_t first = 0;
  size_t count = mesh.Triangles().size();
  if (part != DrawQueue::kAllParts) {
    const std::span<const int> triangles = mesh.PartTriangles(part);
    if (triangles.empty()) return;
    // The part is a view into the mesh's own list, so the distance between the pointers is its
    // first index. A part that starts at index 36 is drawn from byte 144.
    first = static_cast<size_t>(triangles.data() - mesh.Triangles().data());
    count = triangles.size();
  }
  mesh.Bind();
  DrawPasses(style, pass, localToWorld, [&] {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
  });
  glBindVertexArray(0);
}

// Null reads the screen, even while a texture is the current target. The framebuffer stays bound
// afterwards; drawing and clearing bind their own again.
Pixels ReadTarget(const RenderTexture* target, const PixelRect& block) {
  Pixels pixels(block.width, block.height);
  const GLuint framebuffer = target ? target->Framebuffer() : Context::Get().ScreenFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glReadPixels(block.x, block.y, block.width, block.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data.data());
  return pixels;
}

// OpenGL ES cannot read a texture directly, so it is attached to a passing framebuffer and read
// from there. Its name is asked of the binding just made.
Pixels ReadTexture(const Texture& texture) {
  Context::Get();
  texture.Bind();
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  const GpuObject owner(framebuffer, GpuKind::kFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
  Pixels pixels(texture.Width(), texture.Height());
  glReadPixels(0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data.data());
  return pixels;
}

void CountMeshUpload() { ++TheDevice().meshUploads; }

// Looks for the Device without making one, so the count is 0 before any exists.
int64_t DrawCalls() { return FindService<Device>() ? FindService<Device>()->drawCalls : 0; }
int64_t MeshUploads() { return FindService<Device>() ? FindService<Device>()->meshUploads : 0; }

}  // namespace kiln::gl
