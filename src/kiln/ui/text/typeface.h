#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/math/math.h"

namespace kiln {

class Texture;

/// One face of a font file, with the glyphs drawn so far kept in atlas textures. Main thread only.
class Typeface {
 public:
  /// A glyph drawn at one size, in pixels, from the pen's place on the baseline.
  struct Glyph {
    Rect ink;  ///< Empty for a space.
    float advance = 0;
    Rect uv;
    std::shared_ptr<Texture> atlas;  ///< Null when there is no ink.
  };

  /// In pixels at a size, from the baseline; the descender is below zero.
  struct Metrics {
    float ascender;
    float descender;
    float lineHeight;
  };

  /// Throws an Error for a file that is not a font, is damaged, or is absurdly large.
  static std::shared_ptr<Typeface> Load(std::string bytes, std::string name);

  ~Typeface();

  const std::string& Name() const { return name_; }
  bool Has(char32_t character) const;

  /// Sizes are whole pixels, within reason: a larger one is drawn at the largest and counts as that.
  static int PixelSize(float size);

  Metrics MetricsAt(int pixelSize) const;

  /// Draws the glyph into an atlas the first time. A character it lacks gives its blank glyph.
  const Glyph& Find(char32_t character, int pixelSize, bool thickened);

  /// Changes whenever some typeface has let go of its glyphs to make room, after which a text must be laid out again.
  static uint64_t AtlasGeneration();

  /// How far the pen moves past the character, without drawing it: for trying sizes.
  float Advance(char32_t character, int pixelSize, bool thickened);

 private:
  struct Face;
  struct Shelf {
    int y;
    int height;
    int x;
  };
  struct Page {
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int top = 0;
    int side = 0;
  };

  Typeface() = default;
  Glyph Draw(char32_t character, int pixelSize, bool thickened);

  /// Where a block of that size fits, in a page that it then takes.
  std::pair<Page*, Vector2> Place(int width, int height);

  std::unique_ptr<Face> face_;
  std::string bytes_;  ///< Read by FreeType for as long as the face lives.
  std::string name_;
  bool isBold_ = false;
  std::map<std::tuple<char32_t, int, bool>, Glyph> glyphs_;
  std::map<std::tuple<char32_t, int, bool>, float> advances_;
  std::vector<Page> pages_;
};

}  // namespace kiln
