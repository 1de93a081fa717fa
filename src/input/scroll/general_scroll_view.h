#pragma once

#include "input/scroll/general_scroll_view_cell.h"
#include "input/scroll/virtual_scroll_view.h"

namespace plumwick {

/// The ready-made list for scripts: a virtualised scroll view whose cells scripts fill through their callbacks, with
/// a selection that the cells share.
class GeneralScrollView : public VirtualScrollView<GeneralItem, GeneralScrollViewContext> {
 public:
  kiln::Ref<ScrollPositionController> scrollPositionController;
  float scrollToDuration = 0.4f;  ///< Kept for scenes; the operations take their own durations.

  const std::vector<GeneralItem>& CellData() const { return Items(); }
  const std::shared_ptr<GeneralScrollViewContext>& Context() const { return GetContext(); }

  void UpdateData(std::vector<GeneralItem> data, std::shared_ptr<GeneralScrollViewContext> context);
  /// With a new context, of no selection.
  void UpdateData(std::vector<GeneralItem> data);

  /// Scrolls to the cell and then selects it: at once for a duration of 0 or less, else after a frame and the
  /// duration. `callback` may be none.
  void UpdateSelection(int selectedCellIndex, float duration, kiln::Action callback);

  static void Describe(kiln::Class<GeneralScrollView>& c);

 private:
  void OnCreate() override;
  void HandleItemSelected(int index);
  void Select(int index, kiln::Action callback);
  kiln::Routine ScrollThenSelect(int index, float duration, kiln::Action callback);
};

}  // namespace plumwick
