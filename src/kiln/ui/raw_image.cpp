/*
 * Builds the mesh of a texture in the object's rectangle: one quad when no corner is round, else a
 * fan of triangles about the middle. BuildMesh first settles the four radii, then walks the
 * corners clockwise from the bottom left, where each new outline vertex makes a triangle with the
 * one before it. Texture coordinates follow from a point's place in the rectangle, so rounding
 * cuts the picture without bending it.
 */
#include "kiln/ui/raw_image.h"

#include "kiln/graphics/textures/texture.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

/// Enough that no corner shows its edges at the size it is drawn.
constexpr float kPixelsPerArcStep = 3;
constexpr int kFewestArcSteps = 2;
constexpr int kMostArcSteps = 32;

}  // namespace

void RawImage::SetNativeSize() {
  if (texture) TakeSize(texture->Size() * Vector2(std::abs(uvRect.width), std::abs(uvRect.height)));
}

void RawImage::BuildMesh(UiMesh& mesh) {
  mesh.Use(texture);
  const Rect area = GetRect().Area();
  const auto uvOf = [&](const Vector2& point) {
    const Vector2 share = area.width > 0 && area.height > 0 ? (point - area.Min()) / area.Size() : Vector2();
    return uvRect.Min() + share * uvRect.Size();
  };

  // Bottom left, top left, top right and bottom right, as cornerRadii lists them.
  const float limit = std::max(0.0f, std::min(area.width, area.height) / 2);
  std::array<float, 4> radii{};
  bool isRound = false;
  for (int corner = 0; corner < 4; ++corner) {
    // A corner at zero or less takes the shared radius, so it cannot be kept square while
    // cornerRadius is above zero. In an area of 100 by 40 the limit is 20. A chosen radius that is
    // not finite counts as 0.
    const float own = cornerRadii[corner] > 0 ? cornerRadii[corner] : cornerRadius;
    radii[corner] = std::isfinite(own) ? std::clamp(own, 0.0f, limit) : 0;
    isRound |= radii[corner] > 0;
  }
  if (!isRound) {
    mesh.AddQuad(area, uvRect);
    return;
  }

  // A fan from the middle around the outline, each corner an arc about its own centre.
  const Vector2 min = area.Min(), max = area.Max();
  const Vector2 centres[4] = {min + Vector2(radii[0], radii[0]),
                              {min.x + radii[1], max.y - radii[1]},
                              max - Vector2(radii[2], radii[2]),
                              {max.x - radii[3], min.y + radii[3]}};
  const float startAngles[4] = {270, 180, 90, 0};  // each arc runs clockwise, through 90 degrees
  const uint32_t middle = mesh.AddVertex({area.Center(), uvOf(area.Center())});
  uint32_t first = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // A quarter circle of radius 20, at one pixel per unit, is 31.4 pixels long, which gives 10
    // steps and 11 vertices. A square corner has no steps and adds just its own point.
    const float arcPixels = radii[corner] * PixelsPerUnit() * kPi / 2;
    const int steps = radii[corner] > 0
                          ? std::clamp(static_cast<int>(arcPixels / kPixelsPerArcStep), kFewestArcSteps, kMostArcSteps)
                          : 0;
    for (int step = 0; step <= steps; ++step) {
      const float angle = (startAngles[corner] - (steps > 0 ? 90.0f * step / steps : 0)) * kPi / 180;
      const Vector2 point = centres[corner] + radii[corner] * Vector2(std::cos(angle), std::sin(angle));
      const uint32_t index = mesh.AddVertex({point, uvOf(point)});
      if (corner == 0 && step == 0) {
        first = index;
      } else {
        mesh.AddTriangle(middle, index - 1, index);
      }
    }
  }
  // Closes the fan, from the last outline vertex back to the first.
  mesh.AddTriangle(middle, static_cast<uint32_t>(mesh.vertices.size() - 1), first);
}

void RawImage::AddMeshInputs(Fingerprint& inputs) const { inputs.Add(texture, uvRect, cornerRadius, cornerRadii); }

void RawImage::Describe(Class<RawImage>& c) {
  c.Base<Graphic>()
      .Field("texture", &RawImage::texture, kSaved | kScript)
      .Field("uvRect", &RawImage::uvRect, kSaved | kScript)
      .Field("cornerRadius", &RawImage::cornerRadius, kSaved | kScript)
      .Field("cornerRadii", &RawImage::cornerRadii, kSaved | kScript);
}

KILN_CLASS(RawImage);

}  // namespace kiln
