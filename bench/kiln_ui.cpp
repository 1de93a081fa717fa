// A canvas in which nothing changes, against the same canvas in which one image changes colour every frame and so
// has to be put together again.

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/kiln.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "measure.h"

namespace {

using namespace kiln;

constexpr int kImages = 400;
constexpr int kTexts = 100;

// The canvas under test: a grid of tiles with labels over it, and a hold on the one tile that the
// benchmark recolours.
struct Board {
  Board() {
    SceneObject::Create("Camera")->AddComponent<Camera>();
    const auto root = SceneObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
    for (int i = 0; i < kImages; ++i) {
      const auto object = SceneObject::Create("Tile", &root->GetTransform());
      const auto image = object->AddComponent<Image>();
      image->color = {0.2f + (i % 7) * 0.1f, 0.5f, 0.8f, 1};
      UiRect::Of(*object).SetSizeDelta({40, 20});
      // Twenty to a row: tile 0 lies at (-600, -300) and tile 399 at (540, 270).
      UiRect::Of(*object).SetAnchoredPosition({(i % 20) * 60.0f - 600, (i / 20) * 30.0f - 300});
      if (i == 0) changing = image;
    }
    for (int i = 0; i < kTexts; ++i) {
      const auto object = SceneObject::Create("Label", &root->GetTransform());
      const auto text = object->AddComponent<Text>();
      // Each label differs and mixes Latin with Chinese characters, so the text is not one string
      // repeated.
      text->text = fmt::format("Label {} 标签", i);
      text->fontSize = 16;
      UiRect::Of(*object).SetSizeDelta({120, 24});
      UiRect::Of(*object).SetAnchoredPosition({(i % 10) * 120.0f - 600, (i / 10) * 30.0f});
    }
  }

  Ref<Canvas> canvas;
  Ref<Image> changing;
};

void StillCanvas(benchmark::State& state) {
  // Made before the board, whose objects need a running engine, and destroyed after it.
  bench::App app;
  Board board;
  float shade = 0;
  bench::Compare(
      state, [&] { app.engine.Step(); },
      [&] {
        // Climbs by 0.01 until it passes 0.5, then starts again from 0, so the colour differs from
        // the last frame's every time.
        shade = shade > 0.5f ? 0 : shade + 0.01f;
        board.changing->color = {shade, 0, 0, 1};
        app.engine.Step();
      });
  // Counts the canvas's rebuilds over the whole benchmark, the recoloured frames included.
  state.counters["rebuilds"] = board.canvas->RebuildCount();
}

BENCHMARK(StillCanvas)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
