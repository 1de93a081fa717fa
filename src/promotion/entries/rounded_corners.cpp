/*
 * Hands corner radii to the image on the same object, either a single radius or one for each
 * corner. The setters store the value and apply it at once; writing the field alone does not reach
 * the image.
 */
#include "promotion/entries/rounded_corners.h"

#include "promotion/ui/round_corner_raw_image.h"

namespace plumwick {

using namespace kiln;

void ImageWithRoundedCorners::SetRadius(float value) {
  radius = value;
  Apply();
}

// A RoundCornerRawImage comes first and has to be marked dirty after the change; a plain RawImage
// is used only without one. With neither, the value is just kept.
void ImageWithRoundedCorners::Apply() const {
  if (const Ref<RoundCornerRawImage> rounded = Object().GetComponent<RoundCornerRawImage>()) {
    rounded->Radius = radius;
    rounded->MarkDirty();
  } else if (const Ref<RawImage> image = Object().GetComponent<RawImage>()) {
    image->cornerRadius = radius;
  }
}

void ImageWithRoundedCorners::Describe(Class<ImageWithRoundedCorners>& c) {
  c.Field("radius", &ImageWithRoundedCorners::radius, kSaved | kScript)
      .Method("SetRadius", &ImageWithRoundedCorners::SetRadius)
      .Names({"value"});
}

void ImageWithIndependentRoundedCorners::SetRadii(const Vector4& radii) {
  r = radii;
  Apply();
}

// Radii run clockwise from the top left, so {1, 2, 3, 4} reaches the image as {4, 1, 2, 3}, with 4
// at the bottom left.
void ImageWithIndependentRoundedCorners::Apply() const {
  // The image counts from the bottom left, clockwise.
  if (const Ref<RawImage> image = Object().GetComponent<RawImage>()) image->cornerRadii = {r.w, r.x, r.y, r.z};
}

void ImageWithIndependentRoundedCorners::Describe(Class<ImageWithIndependentRoundedCorners>& c) {
  c.Field("r", &ImageWithIndependentRoundedCorners::r, kSaved | kScript)
      .Method("SetRadii", &ImageWithIndependentRoundedCorners::SetRadii)
      .Names({"radii"});
}

KILN_CLASS(ImageWithRoundedCorners);
KILN_CLASS(ImageWithIndependentRoundedCorners);

}  // namespace plumwick
