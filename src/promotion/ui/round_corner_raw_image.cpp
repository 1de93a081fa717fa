/*
 * Builds the picture's mesh as a rectangle with rounded corners. Three rectangles cover everything
 * but the corners, and a fan of triangles fills each corner. Texture coordinates follow from a
 * vertex's place in the whole area, so the picture runs on across the pieces without a seam.
 */
#include "promotion/ui/round_corner_raw_image.h"

#include "kiln/reflect/class.h"

namespace plumwick {

using namespace kiln;

void RoundCornerRawImage::BuildMesh(UiMesh& mesh) {
  mesh.Use(texture);
  const Rect area = GetRect().Area();
  const Vector2 min = area.Min(), max = area.Max();
  const Vector2 uvMin(uvRect.x, uvRect.y), uvMax(uvRect.width, uvRect.height);
  const auto vertexAt = [&](const Vector2& point) {
    // An area without width or height would divide by zero, so its vertices all take uvMin.
    const Vector2 share = area.width > 0 && area.height > 0 ? (point - min) / area.Size() : Vector2();
    return mesh.AddVertex({point, uvMin + share * (uvMax - uvMin)});
  };
  const auto quad = [&](const Vector2& from, const Vector2& to) {
    const uint32_t a = vertexAt(from), b = vertexAt({from.x, to.y}), c = vertexAt(to), d = vertexAt({to.x, from.y});
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(c, d, a);
  };

  // At most half the shorter side, so that corners can't overlap: on 100 by 60 a Radius of 50
  // becomes 30. A negative or non-finite Radius gives square corners.
  const float radius = std::isfinite(Radius) ? std::max(0.0f, std::min({Radius, area.width / 2, area.height / 2})) : 0;
  // The middle piece has the full height, and the two side pieces fill the space between the
  // corners.
  quad({min.x + radius, min.y}, {max.x - radius, max.y});
  quad({min.x, min.y + radius}, {min.x + radius, max.y - radius});
  quad({max.x - radius, min.y + radius}, {max.x, max.y - radius});

  const int steps = std::clamp(TriangleNum, MinTriangleNum, MaxTriangleNum);
  // Top right, top left, bottom left and bottom right, each from the angle given through 90 degrees.
  const std::pair<Vector2, float> corners[] = {{max - Vector2(radius), 0},
                                               {{min.x + radius, max.y - radius}, 90},
                                               {min + Vector2(radius), 180},
                                               {{max.x - radius, min.y + radius}, 270}};
  for (const auto& [centre, start] : corners) {
    const uint32_t middle = vertexAt(centre);
    uint32_t previous = 0;
    // One more rim point than there are triangles: 6 steps give 7 points, 15 degrees apart. The
    // first point has no predecessor, so it draws nothing.
    for (int step = 0; step <= steps; ++step) {
      const float angle = (start + 90.0f * step / steps) * kPi / 180;
      const uint32_t rim = vertexAt(centre + radius * Vector2(std::cos(angle), std::sin(angle)));
      if (step > 0) mesh.AddTriangle(middle, previous, rim);
      previous = rim;
    }
  }
}

void RoundCornerRawImage::AddMeshInputs(Fingerprint& inputs) const {
  RawImage::AddMeshInputs(inputs);
  // Both values shape the mesh, so they have to count among its inputs beside those of the base
  // image.
  inputs.Add(Radius, TriangleNum);
}

void RoundCornerRawImage::Describe(Class<RoundCornerRawImage>& c) {
  c.Base<RawImage>()
      .Constant("MaxTriangleNum", MaxTriangleNum)
      .Constant("MinTriangleNum", MinTriangleNum)
      .Field("Radius", &RoundCornerRawImage::Radius, kSaved | kScript)
      .Field("TriangleNum", &RoundCornerRawImage::TriangleNum, kSaved | kScript);
}

KILN_CLASS(RoundCornerRawImage);

}  // namespace plumwick
