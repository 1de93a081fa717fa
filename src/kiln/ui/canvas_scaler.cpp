/*
 * Works out how many screen pixels a canvas unit covers, either as a fixed number or by comparing
 * the screen with a reference resolution. Canvas::Fit asks for it in every frame, and enabling the
 * scaler refits its canvas at once.
 */
#include "kiln/ui/canvas_scaler.h"

#include "kiln/reflect/class.h"
#include "kiln/ui/canvas.h"

namespace kiln {

float CanvasScaler::ScaleFor(const Vector2& screenSize) const {
  const auto isSound = [](float number) { return std::isfinite(number) && number > 0; };
  if (mode == ScaleMode::kConstant) return isSound(scaleFactor) ? scaleFactor : 1;
  if (!isSound(referenceResolution.x) || !isSound(referenceResolution.y) || !isSound(screenSize.x) ||
      !isSound(screenSize.y)) {
    return 1;
  }
  const Vector2 ratio = screenSize / referenceResolution;
  float scale = 1;
  switch (screenMatch) {
    case ScreenMatch::kWidthOrHeight: {
      // Between the two in proportion, as a screen twice as wide and half as high stays at 1 half way.
      const float weight = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.5f;
      // Blending logarithms treats doubling and halving alike: ratios of 2 and 0.5 average to 1,
      // where a plain mean would give 1.25.
      scale = std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), weight));
      break;
    }
    case ScreenMatch::kExpand:
      // For 1920 by 720 against 1280 by 720 the ratios are 1.5 and 1. Taking 1 leaves 1920 by 720
      // units; kShrink takes 1.5 and leaves 1280 by 480.
      scale = std::min(ratio.x, ratio.y);
      break;
    case ScreenMatch::kShrink:
      scale = std::max(ratio.x, ratio.y);
      break;
  }
  return isSound(scale) ? scale : 1;
}

void CanvasScaler::OnEnable() {
  if (const Ref<Canvas> canvas = Object().GetComponent<Canvas>()) canvas->Fit();
}

void CanvasScaler::Describe(Class<CanvasScaler>& c) {
  c.Summary("Scales its canvas with the screen, from a reference resolution");
  c.Field("mode", &CanvasScaler::mode, kSaved | kScript)
      .Field("scaleFactor", &CanvasScaler::scaleFactor, kSaved | kScript)
      .Field("referenceResolution", &CanvasScaler::referenceResolution, kSaved | kScript)
      .Field("screenMatch", &CanvasScaler::screenMatch, kSaved | kScript)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, kSaved | kScript)
      .Method("ScaleFor", &CanvasScaler::ScaleFor)
      .Names({"screenSize"});
}

KILN_ENUM(ScaleMode, kConstant, kWithScreen);
KILN_ENUM(ScreenMatch, kWidthOrHeight, kExpand, kShrink);
KILN_CLASS(CanvasScaler);

}  // namespace kiln
