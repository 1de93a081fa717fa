#pragma once

namespace kiln {

/// An enabled component under a canvas that derives from this is called once a frame, after the late updates and the
/// fitting of the canvas and before anything is drawn.
struct LayoutListener {
  virtual ~LayoutListener() = default;
  virtual void OnLayout() = 0;
};

}  // namespace kiln
