#include "input/scroll/general_scroll_view.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

/// A list 300 x 500 in the middle of an overlay canvas, five cells to a view, each filled with its item's number.
class ScrollTest : public test::EngineTest {
 protected:
  static constexpr Vector2 kMiddle{640, 360};

  ScrollTest() {
    // A cell's look along the scroll: it grows from nothing at the start to twice its size at the end.
    folder.Write("resources/scroll.asset", R"({"type": "MotionClip",
      "tracks": [{"component": "Transform", "property": "localScale",
                  "curves": [{"keys": [[0, 0], [1, 2]], "shape": "Linear"}]}]})");
    Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "components": [
            {"type": "UiRect", "sizeDelta": [300, 500]}, {"type": "Image", "color": [0.1, 0.1, 0.2, 1]},
            {"type": "Mask"},
            {"type": "ScrollPositionController"},
            {"type": "GeneralScrollView", "cellPrefab": {"object": "List/Cell"},
             "scrollPositionController": {"object": "List", "component": "ScrollPositionController"}}],
          "children": [
            {"name": "Cell", "active": false, "components": [
                {"type": "UiRect", "sizeDelta": [280, 90]}, {"type": "Image", "color": [0.9, 0.6, 0.2, 1]},
                {"type": "GeneralScrollViewCell"}],
              "children": [{"name": "Label", "components": [
                  {"type": "UiRect", "sizeDelta": [280, 90]}, {"type": "Text", "fontSize": 40,
                   "color": [0.1, 0.1, 0.2, 1]}]}]}]}]})");
    const Ref<SceneObject> list = SceneObject::Find("List");
    view = list->GetComponent<GeneralScrollView>();
    controller = list->GetComponent<ScrollPositionController>();
    for (const Ref<GeneralScrollViewCell>& cell : list->GetComponentsInChildren<GeneralScrollViewCell>()) {
      cells.push_back(cell);
      cell->onUpdateContent = [cell](GeneralItem item) {
        cell->Object().GetTransform().Child(0).Object().GetComponent<Text>()->text =
            fmt::format("{}", item->Message.As<int>());
      };
      // Cells never hide themselves; a list's own script does.
      cell->onVisibleChanged = [cell](bool visible) { cell->Object().SetActive(visible); };
      cell->Object().SetActive(cell->Visible());
    }
  }

  static std::vector<GeneralItem> Items(int count) {
    std::vector<GeneralItem> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<GeneralCellDto>(GeneralCellDto{i}));
    return items;
  }

  /// The item of the cell nearest the middle.
  int Focused() const {
    const GeneralScrollViewCell* best = nullptr;
    for (const Ref<GeneralScrollViewCell>& cell : cells) {
      if (!cell->Visible()) continue;
      if (!best || std::abs(UiRect::Of(cell->Object()).AnchoredPosition().y) <
                       std::abs(UiRect::Of(best->Object()).AnchoredPosition().y)) {
        best = cell.Get();
      }
    }
    return best ? best->Index() : -1;
  }

  /// A drag up by `dy` pixels over `frames` frames, held still for `still` frames before the release.
  void Drag(float dy, int frames, int still = 0) {
    Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
    Step();
    for (int i = 1; i <= frames; ++i) {
      Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(0, dy * i / frames));
      Step();
    }
    Step(still);
    Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(0, dy));
    Step();
  }

  Ref<GeneralScrollView> view;
  Ref<ScrollPositionController> controller;
  std::vector<Ref<GeneralScrollViewCell>> cells;
};

TEST_F(ScrollTest, AHundredThousandItemsLiveInSixCellsThatADragRefills) {
  view->UpdateData(Items(100'000));
  EXPECT_EQ(cells.size(), 6u);
  EXPECT_EQ(controller->DataCount(), 100'000);
  Step();
  EXPECT_EQ(Focused(), 0);

  // A drag of a fifth of the view that stops before the release moves one item, and the list rests there with it
  // selected.
  Drag(100, 20, 30);
  Advance(1);
  EXPECT_FLOAT_EQ(controller->Position(), 1);
  EXPECT_EQ(Focused(), 1);
  EXPECT_EQ(view->Context()->SelectedIndex(), 1);
  Screen::SaveScreenshot(testing::TempDir() + "general_scroll_view.png");

  // A flick goes on after the release, and comes to rest on an item.
  Drag(150, 3);
  Advance(3);
  EXPECT_GE(controller->Position(), 3);  // the drag alone went a little over one item and a half
  EXPECT_EQ(controller->Position(), std::round(controller->Position()));
  EXPECT_EQ(view->Context()->SelectedIndex(), static_cast<int>(controller->Position()));

  // Past the start it springs back.
  controller->SetPosition(0);
  Drag(-200, 10, 30);
  Advance(1);
  EXPECT_FLOAT_EQ(controller->Position(), 0);
}

TEST_F(ScrollTest, ASelectionComesAfterTheScrollHasHadItsTime) {
  view->UpdateData(Items(20));
  const std::shared_ptr<GeneralScrollViewContext> first = view->Context();
  std::vector<int> told;
  first->OnSelectedIndexChanged = [&](int index) { told.push_back(index); };
  int called = 0;
  view->UpdateSelection(3, 0.5f, [&] { ++called; });
  Step();
  EXPECT_EQ(first->SelectedIndex(), -1);
  Advance(0.45);
  EXPECT_EQ(first->SelectedIndex(), -1);
  Advance(0.1);
  EXPECT_EQ(first->SelectedIndex(), 3);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(controller->Position(), 3);
  EXPECT_EQ(Focused(), 3);
  first->SetSelectedIndex(3);
  EXPECT_EQ(told, std::vector<int>{3});

  view->UpdateSelection(7, 0, nullptr);
  EXPECT_EQ(first->SelectedIndex(), 7);
  view->UpdateData(view->CellData());
  EXPECT_NE(view->Context(), first);
  EXPECT_EQ(view->Context()->SelectedIndex(), -1);
}

TEST_F(ScrollTest, ACellTellsOfNewItemsAndOfVisibilityOnlyWhenTheyChange) {
  const Ref<GeneralScrollViewCell> cell = cells[0];
  int updates = 0, changes = 0, shows = 0;
  cell->onUpdateContent = [&](GeneralItem) { ++updates; };
  cell->onDataChanged = [&](GeneralItem) { ++changes; };
  cell->onVisibleChanged = [&](bool) { ++shows; };
  const GeneralItem item = Items(1)[0];
  cell->UpdateContent(item);
  cell->UpdateContent(item);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(changes, 1);
  cell->SetVisible(!cell->Visible());
  cell->SetVisible(cell->Visible());
  EXPECT_EQ(shows, 1);
}

TEST_F(ScrollTest, ACellWithAnAnimatorShowsTheFrameOfItsPlace) {
  const Ref<SceneObject> cell = Spawn(R"({"name": "Animated", "components": [
      {"type": "ClipPlayer", "clips": [{"asset": "Assets/Resources/scroll.asset"}]},
      {"type": "GeneralScrollViewCell", "animator": {"object": "", "component": "ClipPlayer"}}]})");
  const Ref<GeneralScrollViewCell> animated = cell->GetComponent<GeneralScrollViewCell>();
  EXPECT_FALSE(animated->IsPlacedByView());
  animated->UpdatePosition(0.75f);
  Step(3);
  EXPECT_NEAR(cell->GetTransform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(ScrollTest, ScriptsFillTheListWithTheirOwnTables) {
  Lua().Globals().Set("view", view);
  Eval(R"(
    local items = {}
    for i = 1, 50 do items[i] = GeneralCellDto({name = "item " .. i}) end
    view:UpdateData(items)
    view:UpdateSelection(4, 0, nil))");
  EXPECT_EQ(Eval("return view.Context.SelectedIndex, #view.CellData, view.CellData[2].Message.name"), "4,50,item 2");
}

}  // namespace
}  // namespace plumwick
