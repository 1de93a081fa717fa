#pragma once

#include "kiln/assets/asset.h"
#include "kiln/tween/curve.h"

namespace plumwick {

/// One curve that several components share: {"type": "AnimationCurveAsset", "curve": {"keys": [...]}}.
class AnimationCurveAsset : public kiln::Asset {
 public:
  /// The asset's own curve, or for no asset a new straight line from (0, 0) to (1, 1).
  static std::shared_ptr<kiln::Curve> ToCurve(const std::shared_ptr<AnimationCurveAsset>& asset);

  /// A new asset that holds this very curve.
  static std::shared_ptr<AnimationCurveAsset> FromCurve(std::shared_ptr<kiln::Curve> curve);

  const std::string& ToString() const { return name; }

  /// An asset may be named wherever a curve is wanted.
  kiln::Value As(const kiln::ClassInfo* wanted) override;

  static void Describe(kiln::Class<AnimationCurveAsset>& c);

  std::shared_ptr<kiln::Curve> curve = ToCurve(nullptr);
};

}  // namespace plumwick
