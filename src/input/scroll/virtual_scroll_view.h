#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "input/scroll/scroll_position_controller.h"
#include "input/scroll/virtual_scroll_cell.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {

/// A list that keeps only as many cells as its view shows at once, and fills them with the items that the scroll
/// position brings into view. The cost of a scroll step depends on the cells, not on the items.
///
/// A position p (in items) puts item i at (i - p) x `cellInterval` + `scrollOffset` along the view, from 0 at its start
/// (top, or left) to 1 at its end. The view keeps ceil(1 / cellInterval) + 1 cells, made from `cellPrefab` under
/// `cellContainer`, whose middle is the view's middle.
template <class Item, class Context>
class VirtualScrollView : public kiln::Component {
 public:
  using Cell = VirtualScrollCell<Item, Context>;

  kiln::Ref<kiln::SceneObject> cellPrefab;
  kiln::Ref<kiln::UiRect> cellContainer;  ///< None is its own rectangle.
  float cellInterval = 0.2f;
  float scrollOffset = 0.5f;
  ScrollDirection direction = ScrollDirection::Vertical;

  void SetContext(std::shared_ptr<Context> context) {
    context_ = std::move(context);
    for (const kiln::Ref<Cell>& cell : cells_) {
      if (cell) cell->SetContext(context_);
    }
  }

  /// Fills every cell in view again.
  void RefreshAllVisibleCells() { Place(position_, true); }

  /// Scrolls to `position`, in items.
  void UpdatePosition(float position) { Place(position, false); }

  float CurrentPosition() const { return position_; }

  /// The cells it has made, in view or not.
  int CellCount() const { return static_cast<int>(cells_.size()); }

 protected:
  void SetItems(std::vector<Item> items) { items_ = std::move(items); }
  const std::vector<Item>& Items() const { return items_; }
  const std::shared_ptr<Context>& GetContext() const { return context_; }

  /// The creation step, which a derived view calls from its own.
  void CreateCells() {
    if (!std::isfinite(cellInterval) || cellInterval <= 0) {
      throw kiln::Error("{} needs a cell interval above 0, not {}", Object().Name(), cellInterval);
    }
    Place(position_, true);
  }

 private:
  kiln::UiRect& Container() const { return cellContainer ? *cellContainer : kiln::UiRect::Of(Object()); }

  static int Wrap(int index, int count) { return count <= 0 ? 0 : ((index % count) + count) % count; }

  void MakeCells() {
    const int wanted = static_cast<int>(std::ceil(1 / cellInterval)) + 1;
    if (!cellPrefab) throw kiln::Error("{} has no cell template", Object().Name());
    while (static_cast<int>(cells_.size()) < wanted) {
      const kiln::Ref<kiln::SceneObject> made = kiln::Instantiate(*cellPrefab, &Container().GetTransform());
      made->SetActive(true);
      const kiln::Ref<Cell> cell = made->GetComponent<Cell>();
      if (!cell) throw kiln::Error("the cell template of {} has no cell", Object().Name());
      cell->SetContext(context_);
      cells_.push_back(cell);
    }
  }

  void Place(float position, bool refresh) {
    if (cellInterval <= 0 || !std::isfinite(position)) return;
    position_ = position;
    if (cells_.empty()) MakeCells();
    const float start = position - scrollOffset / cellInterval;
    const int first = static_cast<int>(std::ceil(start));
    const float firstPlace = (static_cast<float>(first) - start) * cellInterval;
    const int count = static_cast<int>(items_.size());
    const float length = Container().Size()[direction == ScrollDirection::Vertical ? 1 : 0];
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      const int index = first + i;
      const float place = firstPlace + static_cast<float>(i) * cellInterval;
      const kiln::Ref<Cell>& cell = cells_[Wrap(index, static_cast<int>(cells_.size()))];
      if (!cell) continue;
      if (index < 0 || index >= count || place > 1) {
        cell->SetVisible(false);
        continue;
      }
      if (refresh || cell->Index() != index || !cell->IsVisible()) {
        cell->SetIndex(index);
        cell->SetVisible(true);
        cell->UpdateContent(items_[index]);
      }
      if (cell->IsPlacedByView()) {
        kiln::UiRect& rect = kiln::UiRect::Of(cell->Object());
        rect.SetAnchoredPosition(direction == ScrollDirection::Vertical ? kiln::Vector2(0, (0.5f - place) * length)
                                                                        : kiln::Vector2((place - 0.5f) * length, 0));
      }
      cell->UpdatePosition(place);
    }
  }

  std::vector<Item> items_;
  std::shared_ptr<Context> context_;
  std::vector<kiln::Ref<Cell>> cells_;
  float position_ = 0;
};

}  // namespace plumwick
