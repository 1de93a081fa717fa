#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kiln/math/math.h"

namespace kiln {

class Texture;

/// Where the characters of a Text are, in the space of its rectangle.
struct TextLayout {
  struct Glyph {
    char32_t character = 0;
    size_t index = 0;  ///< Among the characters of the text, with its tags left out.
    int line = 0;
    Rect box;  ///< From its pen place to the next one, as high as its line.
    Rect ink;  ///< What is drawn: empty for a space.
    Rect uv;
    std::shared_ptr<Texture> atlas;
    std::optional<Color> color;  ///< That a tag gave it.
  };

  struct Line {
    size_t firstGlyph = 0;
    size_t endGlyph = 0;
    float baseline = 0;
    float top = 0;
    float bottom = 0;
    float left = 0;
    float width = 0;
  };

  std::vector<Glyph> glyphs;
  std::vector<Line> lines;  ///< Always one at least.
  float fontSize = 0;       ///< After any shrinking.
  Vector2 size;             ///< Of the widest line, and of all lines together.
  bool isCut = false;       ///< Whether lines were left out below the rectangle.

  /// The bottom of a caret before character `index` of the text (its count for the end), and its height.
  std::pair<Vector2, float> Caret(size_t index) const;
};

}  // namespace kiln
