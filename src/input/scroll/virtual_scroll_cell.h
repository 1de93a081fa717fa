#pragma once

#include <memory>

#include "kiln/kiln.h"

namespace plumwick {

/// One cell of a virtualised list: the view re-fills it with an item whenever the list scrolls a new one into it.
template <class Item, class Context>
class VirtualScrollCell : public kiln::Component {
 public:
  /// The item that it shows, or -1.
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }

  /// Whether the view shows an item in it.
  virtual bool IsVisible() const { return isVisible_; }

  virtual void SetContext(std::shared_ptr<Context> context) = 0;
  virtual void UpdateContent(Item item) = 0;
  /// Its place along the view, from 0 at the start to 1 at the end.
  virtual void UpdatePosition(float position) = 0;
  virtual void SetVisible(bool visible) { isVisible_ = visible; }

  /// Whether the view should lay it out along its axis; false for a cell that places itself.
  virtual bool IsPlacedByView() const { return true; }

 private:
  int index_ = -1;
  bool isVisible_ = false;
};

}  // namespace plumwick
