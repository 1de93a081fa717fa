/*
 * Joins the scroll controller to the virtualised cells: positions go to UpdatePosition, and a
 * picked item goes into the shared context, after which the visible cells are refreshed.
 * UpdateData replaces the context, the items and the controller's count together. A selection made
 * by code goes through UpdateSelection, which scrolls first and ends in Select, either directly or
 * from a routine.
 */
#include "input/scroll/general_scroll_view.h"

namespace plumwick {

// The controller is optional throughout. Without one the cells are still created, and
// UpdateSelection still selects, but without scrolling.
void GeneralScrollView::OnCreate() {
  if (scrollPositionController) {
    scrollPositionController->onUpdatePosition = {this, [this](float position) { UpdatePosition(position); }};
    scrollPositionController->onItemSelected = {this, [this](int index) { HandleItemSelected(index); }};
  }
  CreateCells();
}

void GeneralScrollView::UpdateData(std::vector<GeneralItem> data, std::shared_ptr<GeneralScrollViewContext> context) {
  SetContext(std::move(context));
  // Counted before the move below, after which the size of `data` can no longer be relied on.
  const int count = static_cast<int>(data.size());
  SetItems(std::move(data));
  if (scrollPositionController) scrollPositionController->SetDataCount(count);
  // Comes last, when the context, the items and the count all belong to the new data.
  RefreshAllVisibleCells();
}

void GeneralScrollView::UpdateData(std::vector<GeneralItem> data) {
  UpdateData(std::move(data), std::make_shared<GeneralScrollViewContext>());
}

// The pick comes from the controller, so there is no scroll to ask for here. The cells are
// refreshed even when the index is the same as before.
void GeneralScrollView::HandleItemSelected(int index) {
  if (const std::shared_ptr<GeneralScrollViewContext>& context = GetContext()) context->SetSelectedIndex(index);
  RefreshAllVisibleCells();
}

void GeneralScrollView::Select(int index, kiln::Action callback) {
  if (const std::shared_ptr<GeneralScrollViewContext>& context = GetContext()) context->SetSelectedIndex(index);
  RefreshAllVisibleCells();
  // Called last, so the callback finds the selection stored and the cells refreshed.
  callback();
}

void GeneralScrollView::UpdateSelection(int selectedCellIndex, float duration, kiln::Action callback) {
  if (duration <= 0) {
    if (scrollPositionController) scrollPositionController->ScrollTo(selectedCellIndex, duration);
    // On this path the callback runs before UpdateSelection returns; on the other it runs later,
    // from the routine.
    Select(selectedCellIndex, callback);
    return;
  }
  StartRoutine(ScrollThenSelect(selectedCellIndex, duration, callback));
}

// The routine waits as long as the scroll is told to take: with a duration of 0.4, the cell is
// selected 0.4 seconds after the scroll starts.
kiln::Routine GeneralScrollView::ScrollThenSelect(int index, float duration, kiln::Action callback) {
  co_await kiln::NextFrame();
  if (scrollPositionController) scrollPositionController->ScrollTo(index, duration);
  co_await kiln::Seconds(duration);
  Select(index, callback);
}

// UpdateData is overloaded, so its bare address would be ambiguous; the casts to these two pointer
// types choose the overload for each entry.
void GeneralScrollView::Describe(kiln::Class<GeneralScrollView>& c) {
  using WithContext = void (GeneralScrollView::*)(std::vector<GeneralItem>, std::shared_ptr<GeneralScrollViewContext>);
  using Fresh = void (GeneralScrollView::*)(std::vector<GeneralItem>);
  c.Field("scrollPositionController", &GeneralScrollView::scrollPositionController, kSaved)
      .Field("scrollToDuration", &GeneralScrollView::scrollToDuration, kSaved)
      .Field("cellPrefab", &GeneralScrollView::cellPrefab, kSaved | kScript)
      .Field("cellContainer", &GeneralScrollView::cellContainer, kSaved | kScript)
      .Field("cellInterval", &GeneralScrollView::cellInterval, kSaved | kScript)
      .Field("scrollOffset", &GeneralScrollView::scrollOffset, kSaved | kScript)
      .Field("direction", &GeneralScrollView::direction, kSaved | kScript)
      .Property("CellData", &GeneralScrollView::CellData)
      .Property("Context", &GeneralScrollView::Context)
      .Property("cellCount", &GeneralScrollView::CellCount)
      .Method("UpdateData", static_cast<WithContext>(&GeneralScrollView::UpdateData))
      .Names({"data", "context"})
      .Method("UpdateData", static_cast<Fresh>(&GeneralScrollView::UpdateData))
      .Names({"data"})
      .Method("UpdateSelection", &GeneralScrollView::UpdateSelection)
      .Names({"selectedCellIndex", "duration", "callback"})
      .Method("RefreshAllVisibleCells", &GeneralScrollView::RefreshAllVisibleCells)
      .Method("UpdatePosition", &GeneralScrollView::UpdatePosition)
      .Names({"position"});
}

KILN_CLASS(GeneralScrollView);

}  // namespace plumwick
