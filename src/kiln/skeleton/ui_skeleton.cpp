#include "kiln/skeleton/ui_skeleton.h"

namespace kiln {
namespace {

/// On a canvas, a pixel of the file is a unit.
constexpr float kCanvasScale = SkeletonAsset::kPixelsPerUnit;

}  // namespace

void UiSkeleton::SetNativeSize() {
  const SkeletonGeometry& geometry = BuildGeometry();
  if (geometry.indices.empty()) return;
  Vector2 low(INFINITY), high(-INFINITY);
  for (const int index : geometry.indices) {
    low = glm::min(low, Vector2(geometry.positions[index]));
    high = glm::max(high, Vector2(geometry.positions[index]));
  }
  TakeSize((high - low) * kCanvasScale);
}

void UiSkeleton::OnLateUpdate() {
  // Only a pose that has changed is built again, so that a skeleton that stands still costs its canvas nothing.
  Fingerprint textures;
  textures.Add(overrideTexture);
  if (HasChanged(BuildGeometry(), textures)) MarkDirty();
}

void UiSkeleton::BuildMesh(UiMesh& mesh) {
  const SkeletonGeometry& geometry = BuildGeometry();
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t i = 0; i < geometry.positions.size(); ++i) {
    mesh.AddVertex({Vector2(geometry.positions[i]) * kCanvasScale, geometry.uvs[i], geometry.colors[i]});
  }
  size_t begin = 0;
  for (const SkeletonGeometry::Run& run : geometry.runs) {
    mesh.Use(overrideTexture ? overrideTexture : run.material ? run.material->MainTexture() : nullptr);
    for (size_t i = begin; i + 2 < run.end; i += 3) {
      mesh.AddTriangle(base + geometry.indices[i], base + geometry.indices[i + 1], base + geometry.indices[i + 2]);
    }
    begin = run.end;
  }
}

void UiSkeleton::Describe(Class<UiSkeleton>& c) {
  c.Base<Graphic>();
  DescribePlayer(c).Field("overrideTexture", &UiSkeleton::overrideTexture, kSaved | kScript);
}

KILN_CLASS(UiSkeleton);

}  // namespace kiln
