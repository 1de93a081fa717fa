#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Rounds all four corners of the UI image on its object with one radius: the Radius of a rounded web image, the
/// corner radius of any other raw image.
class ImageWithRoundedCorners : public kiln::Component {
 public:
  float radius = 0;

  void SetRadius(float value);

  static void Describe(kiln::Class<ImageWithRoundedCorners>& c);

 private:
  void OnEnable() override { Apply(); }
  void Apply() const;
};

/// Rounds each corner of the raw image on its object with its own radius: top left, top right, bottom right and
/// bottom left.
class ImageWithIndependentRoundedCorners : public kiln::Component {
 public:
  kiln::Vector4 r;

  void SetRadii(const kiln::Vector4& radii);

  static void Describe(kiln::Class<ImageWithIndependentRoundedCorners>& c);

 private:
  void OnEnable() override { Apply(); }
  void Apply() const;
};

}  // namespace plumwick
