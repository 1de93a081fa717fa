/*
 * Draws shapes at once into the current gl target, without a queue. Scopes save that target and
 * the active render texture on a stack shared through a service, and put them back when they end.
 * The shape functions trim or check their vertices and hand them to the gl layer, and Blit
 * combines a scope, a style and a rectangle to cover a whole target.
 */
#include "kiln/graphics/draw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "kiln/graphics/gl/device.h"
#include "kiln/system/error.h"

namespace kiln::Draw {
namespace {

struct Saved {
  gl::Target target;
  std::shared_ptr<RenderTexture> active;
};

struct DrawState {
  std::vector<Saved> stack;
  std::vector<uint32_t> inOrder;  ///< 0, 1, 2...: kept, so that drawing the same each frame allocates nothing
  std::shared_ptr<Material> copy = Material::Create("Kiln/Blit");
};

DrawState& State() { return Service<DrawState>(); }

void CheckIndices(std::span<const Vertex> vertices, std::span<const uint32_t> indices) {
  // Both checks run before anything is drawn, so a bad list leaves no partial picture.
  if (indices.size() % 3 != 0) throw Error("{} indices do not make whole triangles", indices.size());
  for (const uint32_t index : indices) {
    if (index >= vertices.size()) throw Error("the index {} lies outside the {} vertices", index, vertices.size());
  }
}

}  // namespace

// The depth is read before the push, so it is the index of this scope's own entry: 0 for the
// outermost, 1 for one inside it.
Scope::Scope() : depth_(State().stack.size()) {
  State().stack.push_back({gl::CurrentTarget(), RenderTexture::Active()});
}

// The delegated constructor saves the state first. Once it has finished, the destructor runs even
// if a line below throws.
Scope::Scope(std::shared_ptr<RenderTexture> target) : Scope() {
  RenderTexture::SetActive(std::move(target));
  LoadUnitSpace();
}

Scope::~Scope() {
  auto& stack = State().stack;
  // An outer scope that ended first has already cut the stack below this entry, so nothing is left
  // to restore.
  if (stack.size() <= depth_) return;
  Saved saved = std::move(stack[depth_]);
  // Also drops entries above this one: with depth 1 and three saved, entry 1 is restored and only
  // entry 0 stays.
  stack.resize(depth_);
  RenderTexture::SetActive(saved.active);
  gl::CurrentTarget() = std::move(saved.target);
}

void LoadUnitSpace() { LoadPixelSpace(0, 1, 0, 1); }

void LoadPixelSpace(float left, float right, float bottom, float top) {
  gl::Target& target = gl::CurrentTarget();
  target.view = Matrix4(1);
  // With a bottom of 600 and a top of 0, the y scale is 2 / (0 - 600), and Rectangle reads that
  // negative sign. Opposite edges must differ, since their difference is divided by.
  target.projection = glm::ortho(left, right, bottom, top, -1.0f, 1.0f);
}

void Clear(const Color& color) {
  gl::Target& target = gl::CurrentTarget();
  const PixelRect viewport = target.viewport;
  // Widened for the clear alone, so that a viewport covering part of the target does not limit the
  // wipe.
  target.viewport = {0, 0, target.width, target.height};
  gl::Clear(color, true, true);
  target.viewport = viewport;
}

void Triangles(const DrawStyle& style, std::span<const Vertex> vertices, int pass) {
  std::vector<uint32_t>& inOrder = State().inOrder;
  // Leftover vertices are dropped without an error: 7 draw two triangles. The overload with
  // indices throws instead.
  const size_t count = vertices.size() - vertices.size() % 3;
  while (inOrder.size() < count) inOrder.push_back(static_cast<uint32_t>(inOrder.size()));
  // The shared list only grows, so a smaller drawing takes just its beginning.
  gl::DrawVertices(style, pass, vertices, std::span(inOrder).first(count));
}

void Triangles(const DrawStyle& style, std::span<const Vertex> vertices, std::span<const uint32_t> indices, int pass) {
  CheckIndices(vertices, indices);
  gl::DrawVertices(style, pass, vertices, indices);
}

void Quads(const DrawStyle& style, std::span<const Vertex> vertices, int pass) {
  gl::DrawQuads(style, pass, vertices.first(vertices.size() - vertices.size() % 4));
}

void Rectangle(const DrawStyle& style, const Rect& area, int pass) {
  // Where y grows downwards, the bottom of the picture goes to the larger y.
  const bool isUpsideDown = gl::CurrentTarget().projection[1][1] < 0;
  // v is 0 at the picture's bottom. Where y grows downwards, area.y is the upper edge and gets v
  // 1.
  const float low = isUpsideDown ? 1.0f : 0.0f;
  const float high = 1 - low;
  const Color32 white{255, 255, 255, 255};
  const Vertex corners[4] = {{{area.x, area.y, 0}, {0, low}, white},
                             {{area.x, area.y + area.height, 0}, {0, high}, white},
                             {{area.x + area.width, area.y + area.height, 0}, {1, high}, white},
                             {{area.x + area.width, area.y, 0}, {1, low}, white}};
  gl::DrawQuads(style, pass, corners);
}

void Blit(const Texture* source, std::shared_ptr<RenderTexture> target, const Material* material, int pass) {
  // Lives until the function returns, so the early return below restores the caller's target too.
  const Scope scope(std::move(target));
  DrawStyle style;
  style.material = material ? material : State().copy.get();
  style.texture = source;
  if (!style.material->shader) return;
  // The scope has loaded unit space, in which this rectangle is the whole target.
  Rectangle(style, {0, 0, 1, 1}, pass);
}

}  // namespace kiln::Draw

namespace kiln {
namespace {

void DescribeDraw(Namespace& n) {
  // The defaults fill the last two parameters, so a call with only a source and a target makes a
  // plain copy.
  n.Static("Blit", [](std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> target,
                      std::shared_ptr<Material> material,
                      int pass) { Draw::Blit(source.get(), std::move(target), material.get(), pass); })
      .Names({"source", "target", "material", "pass"})
      .Defaults(nullptr, Draw::kAllPasses);
}

}  // namespace

KILN_NAMESPACE(Draw, DescribeDraw);

}  // namespace kiln
