/*
 * Fits the view to a reference resolution: one component sizes an orthographic camera, the other
 * copies a canvas's scale onto its object.
 */
#include "input/layout/adjust_camera_size_by_reference_resolution.h"

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas_scaler.h"

namespace plumwick {
namespace {

/// Pixels a world unit.
constexpr float kUnitsPerPixel = 0.01f;

}  // namespace

void AdjustCameraSizeByReferenceResolution::OnCreate() {
  m_Camera = Object().GetComponent<kiln::Camera>();
  Adjust();
}

void AdjustCameraSizeByReferenceResolution::Adjust() {
  // A reference side of zero would end in a division by zero below, so the camera then keeps its
  // size.
  if (!m_Camera || referenceResolution.x <= 0 || referenceResolution.y <= 0) return;
  // Orthographic size is half the visible height: 768 pixels give 7.68 units and a size of 3.84.
  float size = referenceResolution.y * kUnitsPerPixel * 0.5f;
  if (matchWidth && kiln::Screen::Width() > 0) {
    const float screenShape = static_cast<float>(kiln::Screen::Height()) / static_cast<float>(kiln::Screen::Width());
    // Keeps the width instead. On a 1024 by 768 screen 3.84 becomes about 5.12, and half the width
    // stays 6.83 units.
    size *= screenShape / (referenceResolution.y / referenceResolution.x);
  }
  m_Camera->orthographicSize = size;
}

// Runs at creation and again at the first frame, which picks up a canvas scale set in between.
void GameViewLayerScalar::Match() {
  if (referenceCanvas) GetTransform().SetLocalScale(referenceCanvas->GetTransform().LocalScale() * 100.0f);
}

void AdjustCameraSizeByReferenceResolution::Describe(kiln::Class<AdjustCameraSizeByReferenceResolution>& c) {
  c.Field("matchWidth", &AdjustCameraSizeByReferenceResolution::matchWidth, kSaved | kScript)
      .Field("referenceResolution", &AdjustCameraSizeByReferenceResolution::referenceResolution, kSaved | kScript)
      .Method("Adjust", &AdjustCameraSizeByReferenceResolution::Adjust);
}

void GameViewLayerScalar::Describe(kiln::Class<GameViewLayerScalar>& c) {
  c.Field("referenceCanvas", &GameViewLayerScalar::referenceCanvas, kSaved | kScript);
}

KILN_CLASS(AdjustCameraSizeByReferenceResolution);
KILN_CLASS(GameViewLayerScalar);

}  // namespace plumwick
