#pragma once

#include <cstdint>

namespace kiln {

enum class BlendFactor : uint8_t {
  kZero,
  kOne,
  kSrcAlpha,
  kOneMinusSrcAlpha,
  kSrcColor,
  kOneMinusSrcColor,
  kDstAlpha,
  kOneMinusDstAlpha,
  kDstColor,
  kOneMinusDstColor,
};

enum class Comparison : uint8_t { kAlways, kNever, kLess, kLessEqual, kEqual, kNotEqual, kGreaterEqual, kGreater };
enum class StencilAction : uint8_t { kKeep, kZero, kReplace, kIncrement, kDecrement, kInvert };
enum class CullMode : uint8_t { kOff, kBack, kFront };

/// A pixel is drawn when `reference` compares so with the stencil buffer, which `onPass` then changes.
struct StencilState {
  Comparison test = Comparison::kAlways;
  uint8_t reference = 0;
  StencilAction onPass = StencilAction::kKeep;

  bool operator==(const StencilState&) const = default;
};

/// How a pass's pixels meet those of the target.
struct RenderState {
  BlendFactor source = BlendFactor::kOne;
  BlendFactor destination = BlendFactor::kZero;
  BlendFactor sourceAlpha = BlendFactor::kOne;
  BlendFactor destinationAlpha = BlendFactor::kZero;
  CullMode cull = CullMode::kBack;
  Comparison depthTest = Comparison::kLessEqual;
  bool writesDepth = true;
  bool writesColor = true;
  StencilState stencil;

  bool operator==(const RenderState&) const = default;
};

/// Lower queues are drawn first. Those up to kLastOpaque come before all others, whatever their sorting layers.
namespace RenderQueue {

inline constexpr int kBackground = 1000;
inline constexpr int kOpaque = 2000;
inline constexpr int kLastOpaque = 2500;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;

}  // namespace RenderQueue
}  // namespace kiln
