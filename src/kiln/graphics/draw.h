#pragma once

#include "kiln/graphics/draw_queue.h"
#include "kiln/graphics/textures/render_texture.h"

/// Immediate-mode drawing: each call draws at once into the active render texture, or else the screen. To be seen on
/// the screen, draw from a camera's onAfterRender or in Phase::kImmediateUi.
namespace kiln::Draw {

inline constexpr int kAllPasses = -1;

/// Puts the active target and the matrices back as they were when it was made.
class Scope {
 public:
  Scope();

  /// Also makes `target` active (null is the screen), with LoadUnitSpace.
  explicit Scope(std::shared_ptr<RenderTexture> target);
  Scope(const Scope&) = delete;
  ~Scope();

 private:
  size_t depth_;
};

/// Makes positions run from 0 to 1 across the target, from the bottom left, as they do at first.
void LoadUnitSpace();

/// Makes positions run between these edges of the target. With `bottom` above `top`, y grows downwards.
void LoadPixelSpace(float left, float right, float bottom, float top);

/// Wipes the target to `color`, with its depth and stencil.
void Clear(const Color& color);

/// Three vertices a triangle.
void Triangles(const DrawStyle& style, std::span<const Vertex> vertices, int pass = kAllPasses);

/// Three indices a triangle. Throws for one outside the vertices.
void Triangles(const DrawStyle& style, std::span<const Vertex> vertices, std::span<const uint32_t> indices,
               int pass = kAllPasses);

/// Four vertices a quad, in order around it.
void Quads(const DrawStyle& style, std::span<const Vertex> vertices, int pass = kAllPasses);

/// The style's texture over `area`, the right way up on the target whichever way y grows.
void Rectangle(const DrawStyle& style, const Rect& area, int pass = kAllPasses);

/// Covers `target` (null is the screen) with `source` as the main texture of `material`. Without a source the material
/// keeps its own; without a material it is a plain copy. The active target stays as it is.
void Blit(const Texture* source, std::shared_ptr<RenderTexture> target, const Material* material = nullptr,
          int pass = kAllPasses);

}  // namespace kiln::Draw
