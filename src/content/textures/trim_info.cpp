/*
 * Measures how far trimming moved a picture's centre, and describes the record for saving and
 * scripts.
 */
#include "content/textures/trim_info.h"

namespace plumwick {

using namespace kiln;

Vector2 TrimInfo::GetCenterOffset() const {
  const Vector2 center{trimRect.x + trimRect.width / 2, trimRect.y + trimRect.height / 2};
  // Casting before halving keeps the half of an odd size. A trimRect of {10, 20, 100, 60} in 200
  // by 100 gives (60, 50) - (100, 50) = (-40, 0).
  return center - Vector2(static_cast<float>(originWidth) / 2, static_cast<float>(originHeight) / 2);
}

void TrimInfo::Describe(Class<TrimInfo>& c) {
  c.Constructor<>()
      .Field("originWidth", &TrimInfo::originWidth, kSaved | kScript)
      .Field("originHeight", &TrimInfo::originHeight, kSaved | kScript)
      .Field("trimRect", &TrimInfo::trimRect, kSaved | kScript)
      .Method("GetCenterOffset", &TrimInfo::GetCenterOffset);
}

KILN_CLASS(TrimInfo);

}  // namespace plumwick
