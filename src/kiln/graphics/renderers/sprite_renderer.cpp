/*
 * Turns a sprite into one quad of four corners in world space and adds it to the draw queue.
 * Flipping lives in FlippedRect alone, which the bounds and the drawing share, so the two agree.
 */
#include "kiln/graphics/renderers/sprite_renderer.h"

#include "kiln/object/transform.h"

namespace kiln {

// Mirrors about the object's origin, not the sprite's middle: an x of -1 and width of 4 become 1
// and -4, so the span -1 to 3 turns into 1 to -3.
Rect SpriteRenderer::FlippedRect() const {
  Rect local = sprite->LocalRect();
  if (flipX) local = {-local.x, local.y, -local.width, local.height};
  if (flipY) local = {local.x, -local.y, local.width, -local.height};
  return local;
}

Bounds SpriteRenderer::LocalBounds() const {
  if (!sprite) return {};
  const Rect local = FlippedRect();
  // A flipped side runs backwards, so the corners are sorted to keep the box from being inside
  // out.
  return Bounds::Between(Vector3(glm::min(local.Min(), local.Max()), 0),
                         Vector3(glm::max(local.Min(), local.Max()), 0));
}

void SpriteRenderer::Submit(DrawQueue& queue, const DrawOrder& order) {
  if (!sprite) return;
  const Matrix4& toWorld = GetTransform().LocalToWorld();
  const Rect local = FlippedRect();
  const Rect uv = sprite->UvRect();
  const Color32 tint = Color32::From(color);
  const Vector2 least = local.Min(), most = local.Max();
  // The texture coordinates stay unflipped while the corners swap sides, which is what mirrors the
  // picture. Position and tint are worked out for each corner, so sprites that differ in them can
  // still share a draw call.
  const Vertex corners[4] = {
      {toWorld * Vector4(least.x, least.y, 0, 1), uv.Min(), tint},
      {toWorld * Vector4(least.x, most.y, 0, 1), {uv.x, uv.y + uv.height}, tint},
      {toWorld * Vector4(most.x, most.y, 0, 1), uv.Max(), tint},
      {toWorld * Vector4(most.x, least.y, 0, 1), {uv.x + uv.width, uv.y}, tint},
  };
  DrawStyle style;
  style.material = sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
  style.texture = sprite->GetTexture().get();
  queue.AddQuad(order, style, corners);
}

void SpriteRenderer::Describe(Class<SpriteRenderer>& c) {
  c.Summary("Draws a sprite in the scene, 100 pixels to a unit");
  c.Base<Renderer>()
      .Field("sprite", &SpriteRenderer::sprite, kSaved | kScript)
      .Field("color", &SpriteRenderer::color, kSaved | kScript)
      .Field("flipX", &SpriteRenderer::flipX, kSaved | kScript)
      .Field("flipY", &SpriteRenderer::flipY, kSaved | kScript);
}

KILN_CLASS(SpriteRenderer);

}  // namespace kiln
