#pragma once

#include "kiln/assets/asset.h"

namespace kiln {

class Typeface;

/// The letters of a font file (".ttf", ".otf", ".ttc"). A character that it lacks comes from the built-in Latin
/// typeface or else the Chinese one, each read only when first needed. As a ".asset" it has no letters of its own.
class Font : public Asset {
 public:
  /// Whether typefaces that are not bold already are thickened.
  bool bold = false;

  /// The typeface that has `character`; null when none does. `bold` takes a bold built-in one where there is one.
  std::shared_ptr<Typeface> TypefaceFor(char32_t character, bool bold = false) const;

  /// The built-in font.
  static const std::shared_ptr<Font>& Default();

  static void Describe(Class<Font>& c);
  static std::shared_ptr<Asset> Import(AssetFile& file);

 private:
  std::shared_ptr<Typeface> typeface_;
};

}  // namespace kiln
