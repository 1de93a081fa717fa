#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// One item of a GeneralScrollView: whatever a script gives, typically a table. The view never looks into it.
struct GeneralCellDto {
  kiln::Value Message;

  static void Describe(kiln::Class<GeneralCellDto>& c);
};

/// What a GeneralScrollView shares with all its cells: the selection.
class GeneralScrollViewContext {
 public:
  int selectedIndex = -1;  ///< -1 is no selection.
  kiln::Callback<void(int)> OnSelectedIndexChanged;

  int SelectedIndex() const { return selectedIndex; }
  /// A new value tells OnSelectedIndexChanged; the same one does nothing.
  void SetSelectedIndex(int value);

  static void Describe(kiln::Class<GeneralScrollViewContext>& c);
};

}  // namespace plumwick
