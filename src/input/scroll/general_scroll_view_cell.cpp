/*
 * Turns the view's calls into script callbacks, remembering the last item and visibility to tell a
 * change from a repeat, and shows the scroll position as a held animation.
 */
#include "input/scroll/general_scroll_view_cell.h"

#include "kiln/tween/clip_player.h"

namespace plumwick {

void GeneralScrollViewCell::UpdateContent(GeneralItem item) {
  // Shared pointers compare by address. A new object with equal contents counts as a change, while
  // the same object edited in place does not and reaches only onUpdateContent.
  if (item != data) {
    data = item;
    onDataChanged(item);
  }
  onUpdateContent(item);
}

void GeneralScrollViewCell::UpdatePosition(float position) {
  if (!animator) return;
  animator->Play(std::string(kScrollState), position);
  // Speed 0 holds the animation where `position` put it, so the look changes with the next call
  // and not with time.
  animator->SetSpeed(0);
}

void GeneralScrollViewCell::SetVisible(bool value) {
  // `visible` starts as false, so a first call with false tells nobody.
  if (value == visible) return;
  visible = value;
  onVisibleChanged(value);
}

void GeneralScrollViewCell::Describe(kiln::Class<GeneralScrollViewCell>& c) {
  c.Field("animator", &GeneralScrollViewCell::animator, kSaved)
      .Field("onUpdateContent", &GeneralScrollViewCell::onUpdateContent)
      .Field("onVisibleChanged", &GeneralScrollViewCell::onVisibleChanged)
      .Field("onDataChanged", &GeneralScrollViewCell::onDataChanged)
      .Property("Data", &GeneralScrollViewCell::Data)
      .Property("Context", &GeneralScrollViewCell::Context)
      .Property("Visible", &GeneralScrollViewCell::Visible)
      .Property("Index", &GeneralScrollViewCell::Index)
      .Method("SetContext", &GeneralScrollViewCell::SetContext)
      .Names({"context"})
      .Method("UpdateContent", &GeneralScrollViewCell::UpdateContent)
      .Names({"item"})
      .Method("UpdatePosition", &GeneralScrollViewCell::UpdatePosition)
      .Names({"position"})
      .Method("SetVisible", &GeneralScrollViewCell::SetVisible)
      .Names({"value"});
}

KILN_CLASS(GeneralScrollViewCell);

}  // namespace plumwick
