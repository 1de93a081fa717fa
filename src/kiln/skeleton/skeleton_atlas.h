#pragma once

#include "kiln/graphics/materials/material.h"

namespace kiln {

/// Skeletons' own unlit sprite shader, and its number that holds the stencil comparison (see docs/skeletons.md).
inline constexpr std::string_view kSkeletonShader = "Skeleton/Sprite";
inline constexpr std::string_view kStencilComparison = "_StencilComp";

/// Gives a skeleton's material the stencil test that content asks for by a comparison code: 0 for none, then never,
/// less, equal, less or equal, greater, not equal, greater or equal, and always (8). Any other code is always. Against
/// a mask that has written 1, 4 shows a picture only inside the mask and 5 only outside it.
void SetStencilComparison(Material& material, int code);

/// One texture of an atlas. Its name, size and wrapping are those of the material's main texture.
struct AtlasPage {
  std::shared_ptr<Material> material;
};

/// Where a picture lies on a page. Sizes are in pixels, of the picture as it stands upright.
struct AtlasRegion {
  /// All of the material's main texture, on a page of its own.
  static std::shared_ptr<AtlasRegion> Covering(std::shared_ptr<Material> material);

  /// What is left of the untrimmed picture, in fractions of it.
  Rect KeptPart() const;

  /// The page's texture coordinate for a point of the untrimmed picture, which runs from 0 to 1.
  Vector2 UvAt(const Vector2& point) const;

  static void Describe(Class<AtlasRegion>& c);

  std::string name;
  std::shared_ptr<AtlasPage> page;
  Vector2 size;
  Vector2 untrimmedSize;  ///< Zero stands for `size`.
  Vector2 offset;         ///< What was trimmed from the left and the bottom.

  /// Whether it lies on the page turned a quarter counter-clockwise.
  bool isRotated = false;

  // The corners of its rectangle on the page, as texture coordinates.
  Vector2 topLeft{0, 1};
  Vector2 bottomRight{1, 0};
};

/// A ".atlas" file: named pictures on one or more pages.
class SkeletonAtlas : public Asset {
 public:
  /// Adds a page that shows `texture` with a copy of `look`, or else with kSkeletonShader. The page's material is named
  /// after the texture.
  std::shared_ptr<AtlasPage> AddPage(const std::shared_ptr<Texture>& texture, const Material* look = nullptr);

  /// Adds a page that is one region, named after the texture.
  void AddPicture(const std::shared_ptr<Texture>& texture);

  /// One for each page, in their order.
  std::vector<std::shared_ptr<Material>> Materials() const;

  /// Null when there is none.
  std::shared_ptr<AtlasRegion> FindRegion(std::string_view regionName) const;

  static void Describe(Class<SkeletonAtlas>& c);

  std::vector<std::shared_ptr<AtlasPage>> pages;
  std::vector<std::shared_ptr<AtlasRegion>> regions;
};

}  // namespace kiln
