#pragma once

#include "input/scroll/general_cell_dto.h"
#include "input/scroll/virtual_scroll_cell.h"

namespace kiln {
class ClipPlayer;
}

namespace plumwick {

using GeneralItem = std::shared_ptr<GeneralCellDto>;

/// A cell of a GeneralScrollView, filled by script callbacks. With an animator, its look along the scroll is the
/// animation "scroll" at its place; without one, the view lays it out in a row. It never shows or hides itself: a
/// script that wants cells out of view to vanish does so in onVisibleChanged.
class GeneralScrollViewCell : public VirtualScrollCell<GeneralItem, GeneralScrollViewContext> {
 public:
  static constexpr std::string_view kScrollState = "scroll";

  kiln::Ref<kiln::ClipPlayer> animator;
  /// Whenever the view gives it an item.
  kiln::Callback<void(GeneralItem)> onUpdateContent;
  kiln::Callback<void(bool)> onVisibleChanged;
  /// When the item is another than before.
  kiln::Callback<void(GeneralItem)> onDataChanged;

  const GeneralItem& Data() const { return data; }
  const std::shared_ptr<GeneralScrollViewContext>& Context() const { return context; }
  bool Visible() const { return visible; }

  void SetContext(std::shared_ptr<GeneralScrollViewContext> value) override { context = std::move(value); }
  void UpdateContent(GeneralItem item) override;
  void UpdatePosition(float position) override;
  void SetVisible(bool value) override;
  bool IsVisible() const override { return visible; }
  bool IsPlacedByView() const override { return !animator; }

  static void Describe(kiln::Class<GeneralScrollViewCell>& c);

 private:
  void OnCreate() override { UpdatePosition(0); }

  GeneralItem data;
  std::shared_ptr<GeneralScrollViewContext> context;
  bool visible = false;
};

}  // namespace plumwick
