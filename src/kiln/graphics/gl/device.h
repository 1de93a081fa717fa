#pragma once

#include <span>

#include "kiln/graphics/draw_queue.h"
#include "kiln/graphics/gl/context.h"

namespace kiln {
class RenderTexture;
}

namespace kiln::gl {

/// Where drawing goes now, and how positions map onto it.
struct Target {
  std::shared_ptr<RenderTexture> texture;  ///< Null for the screen.
  int width = 0;
  int height = 0;
  bool hasDepth = true;
  PixelRect viewport;
  Matrix4 view{1};
  Matrix4 projection{1};

  /// Off for the overlay, where depth counts for nothing.
  bool usesDepth = true;

  /// Whether something has written depth since it was cleared. Until then a test that lets the far plane through
  /// passes everywhere, and is not made at all, which spares flat scenes the work.
  bool hasDepthWritten = true;

  /// The depth of the opaque things that the camera drew, for the transparent ones; 0 for none.
  unsigned depthTexture = 0;
};

/// The target of drawing from now on. Makes the whole of it the viewport, leaving the matrices as they are.
void UseTarget(std::shared_ptr<RenderTexture> texture);
Target& CurrentTarget();

/// Binds the current target's framebuffer and viewport, as drawing is about to begin.
void BindTarget();

/// Wipes the viewport of the current target.
void Clear(std::optional<Color> color, bool depth, bool stencil);

/// Draws triangles of vertices made for this drawing, three indices a triangle.
void DrawVertices(const DrawStyle& style, int pass, std::span<const Vertex> vertices,
                  std::span<const uint32_t> indices);

/// Draws quads of four vertices each, in order around them.
void DrawQuads(const DrawStyle& style, int pass, std::span<const Vertex> corners);

/// Draws one part of a mesh, or all of them, at a place in the world.
void DrawMesh(const DrawStyle& style, int pass, const Mesh& mesh, int part, const Matrix4& localToWorld);

/// A block of the current target, or of `target`, inside it.
Pixels ReadTarget(const RenderTexture* target, const PixelRect& block);

/// What the graphics side holds of a texture.
Pixels ReadTexture(const Texture& texture);

void CountMeshUpload();
int64_t DrawCalls();
int64_t MeshUploads();

}  // namespace kiln::gl
