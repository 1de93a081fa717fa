#include "input/scroll/general_scroll_view.h"
#include "kiln/object/instantiate.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/image.h"
#include "measure.h"

namespace {

using namespace kiln;
using namespace plumwick;

constexpr int kManyItems = 100'000;
constexpr int kFewItems = 100;

/// How far one frame scrolls, in items: never a whole one, so that each frame refills cells.
constexpr float kStep = 0.37f;

/// A list of `count` items, five cells to a view, on a canvas of its own.
struct List {
  explicit List(int count) {
    const Ref<SceneObject> root = SceneObject::Create("Root");
    root->AddComponent<Canvas>();
    const Ref<SceneObject> cell = SceneObject::Create("Cell", &root->GetTransform());
    cell->SetActive(false);
    UiRect::Of(*cell).SetSizeDelta({280, 90});
    cell->AddComponent<Image>();
    cell->AddComponent<GeneralScrollViewCell>();
    const Ref<SceneObject> holder = SceneObject::Create("List", &root->GetTransform());
    UiRect::Of(*holder).SetSizeDelta({300, 500});
    controller = holder->AddComponent<ScrollPositionController>();
    view = holder->AddComponent<GeneralScrollView>([&](GeneralScrollView& v) {
      v.cellPrefab = cell;
      v.scrollPositionController = controller;
    });
    std::vector<GeneralItem> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<GeneralCellDto>(GeneralCellDto{i}));
    view->UpdateData(std::move(items));
    // What a script does with each item: here, it tints the cell.
    for (const Ref<GeneralScrollViewCell>& shown : holder->GetComponentsInChildren<GeneralScrollViewCell>()) {
      shown->onUpdateContent = [shown](GeneralItem item) {
        shown->Object().GetComponent<Image>()->color.g = static_cast<float>(item->Message.As<int>() % 10) / 10;
      };
    }
    last = static_cast<float>(count - 1);
  }

  void Scroll() {
    float next = controller->Position() + kStep;
    if (next > last) next = 0;
    controller->SetPosition(next);
  }

  Ref<ScrollPositionController> controller;
  Ref<GeneralScrollView> view;
  float last = 0;
};

void ScrollingAHundredThousandItems(benchmark::State& state) {
  bench::App app;
  List many(kManyItems);
  List few(kFewItems);
  app.engine.Step();
  bench::Compare(
      state,
      [&] {
        many.Scroll();
        app.engine.Step();
      },
      [&] {
        few.Scroll();
        app.engine.Step();
      },
      {.target = 1.25});
  state.counters["cells"] = many.view->CellCount();
}

}  // namespace

BENCHMARK(ScrollingAHundredThousandItems)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
