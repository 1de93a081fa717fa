/*
 * Reports a change of selection from the setter, and describes the item and the shared context to
 * scripts.
 */
#include "input/scroll/general_cell_dto.h"

namespace plumwick {

void GeneralScrollViewContext::SetSelectedIndex(int value) {
  if (value == selectedIndex) return;
  // Stored before the callback, so a listener that reads the index gets the new one, and a
  // listener that sets the same value again ends at the test above.
  selectedIndex = value;
  OnSelectedIndexChanged(value);
}

void GeneralCellDto::Describe(kiln::Class<GeneralCellDto>& c) {
  c.Constructor(
       [](kiln::Value message) { return std::make_shared<GeneralCellDto>(GeneralCellDto{std::move(message)}); })
      .Names({"message"})
      .Field("Message", &GeneralCellDto::Message);
}

// Writing the field `selectedIndex` changes the selection silently; the property `SelectedIndex`
// goes through the setter and tells the callback.
void GeneralScrollViewContext::Describe(kiln::Class<GeneralScrollViewContext>& c) {
  c.Constructor<>()
      .Field("selectedIndex", &GeneralScrollViewContext::selectedIndex)
      .Field("OnSelectedIndexChanged", &GeneralScrollViewContext::OnSelectedIndexChanged)
      .Property("SelectedIndex", &GeneralScrollViewContext::SelectedIndex, &GeneralScrollViewContext::SetSelectedIndex);
}

KILN_CLASS(GeneralCellDto);
KILN_CLASS(GeneralScrollViewContext);

}  // namespace plumwick
