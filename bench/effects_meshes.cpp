#include "effects/meshes/mesh_cutter.h"
#include "measure.h"

namespace {

using namespace kiln;

/// A sphere of about `triangles` triangles, its vertices shared, as a smooth model is.
std::shared_ptr<Mesh> Sphere(int triangles) {
  const int rings = std::max(2, static_cast<int>(std::sqrt(triangles / 4.0)));
  const int segments = std::max(3, triangles / (2 * rings));
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  for (int r = 0; r <= rings; ++r) {
    const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float around = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      positions.emplace_back(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
      uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / rings);
    }
  }
  std::vector<int> indices;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int a = r * segments + s, b = r * segments + (s + 1) % segments;
      const int c = a + segments, d = b + segments;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

/// Cutting 100,000 triangles at once against cutting 1,000 a hundred times: a cutter whose work grows linearly with the
/// triangles gives a ratio near 1, one that searches its edges linearly a ratio near 100.
void CutManyTrianglesAtOnce(benchmark::State& state) {
  bench::App app;
  const auto large = Sphere(100'000);
  const auto small = Sphere(1'000);
  const double scale = static_cast<double>(large->Triangles().size()) / static_cast<double>(small->Triangles().size());
  const int repeats = static_cast<int>(std::lround(scale));
  const Plane plane{glm::normalize(Vector3(0.3f, 1, 0.2f)), 0.1f};
  plumwick::PMMeshCutter cutter;
  std::shared_ptr<Mesh> below, above;
  bench::Compare(
      state, [&] { cutter.CutMesh(*large, plane, below, above); },
      [&] {
        for (int i = 0; i < repeats; ++i) cutter.CutMesh(*small, plane, below, above);
      },
      {.target = 1.5, .operations = static_cast<double>(large->Triangles().size() / 3)});
  state.counters["triangles"] = static_cast<double>(large->Triangles().size() / 3);
}

BENCHMARK(CutManyTrianglesAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
