#pragma once

#include "kiln/input/raycaster.h"
#include "kiln/ui/ui_rect.h"

namespace kiln {

class CanvasBatch;

enum class CanvasMode {
  kOverlay,  ///< Over everything that cameras draw. World units are screen pixels.
  kCamera,   ///< On a plane in front of its camera, sorted among that one's renderers. With no camera, an overlay.
};

/// Draws the graphics under it, and finds them for pointers. A root canvas takes over its object's transform and
/// rectangle, to cover the screen. One inside another is part of that one, unless it overrides the sorting.
class Canvas final : public Raycaster {
 public:
  Canvas();
  ~Canvas() override;

  // These four count on a root canvas only. The camera may be under the canvas, which then stays where it stands; it
  // draws the canvas if it sees the layer of the canvas's object.
  CanvasMode mode = CanvasMode::kOverlay;
  Ref<Camera> camera;
  float planeDistance = 100;
  bool pixelPerfect = false;

  bool overrideSorting = false;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  /// Whether the graphics under it can be hit.
  bool receivesPointers = true;

  /// The topmost canvas, from its own object upwards.
  Canvas& Root();

  /// The camera that draws it; none for an overlay.
  Ref<Camera> RenderCamera();

  /// The screen pixels that a unit covers.
  float ScaleFactor() { return Root().scaleFactor_; }

  /// Lays the root canvas over the screen now. This happens by itself when it is enabled and in every frame.
  void Fit();

  /// How often its graphics have been put together for drawing, which happens only when something has changed.
  int RebuildCount() const;

  void Raycast(const Vector2& screenPoint, std::vector<PointerHit>& hits) override;

  static void Describe(Class<Canvas>& c);

 private:
  friend class CanvasSystem;

  void OnCreate() override { UiRect::Of(Object()); }
  void OnEnable() override;
  void OnDisable() override;

  float scaleFactor_ = 1;
  std::unique_ptr<CanvasBatch> batch_;
};

}  // namespace kiln
