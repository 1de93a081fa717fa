/*
 * Turns a string into placed glyphs, and those into quads. LayoutIn cleans up the settings, Dress
 * resolves the tags into one style per character, and LayOut breaks the characters into lines and
 * places them. To shrink the text, LayoutIn repeats LayOut as a mere measurement until the result
 * fits, then runs it once more to fetch the glyphs. BuildMesh draws that layout, while the
 * preferred sizes read only its size. Pixel sizes depend on PixelsPerUnit, so a layout asked for
 * outside of drawing uses the value of the latest CurrentMesh.
 */
#include "kiln/ui/text/text.h"

#include <map>

#include "kiln/reflect/class.h"
#include "kiln/system/text.h"
#include "kiln/ui/text/text_layout.h"
#include "kiln/ui/text/typeface.h"

namespace kiln {
namespace {

/// Text longer than this is cut, so that a runaway string cannot stall a frame.
constexpr size_t kLongestText = 16384;
constexpr float kSmallestSize = 1;
constexpr float kLargestSize = 1000;
constexpr float kShrinkStep = 0.95f;
constexpr float kLargestSpacing = 100;
constexpr float kOutlineDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The transparent comparison lets ParseColor look up a string_view without making a string. Names
// match only in lower case.
const std::map<std::string, Color, std::less<>> kColorNames = {{"black", {0, 0, 0, 1}},
                                                               {"white", {1, 1, 1, 1}},
                                                               {"red", {1, 0, 0, 1}},
                                                               {"green", {0, 0.5f, 0, 1}},
                                                               {"lime", {0, 1, 0, 1}},
                                                               {"blue", {0, 0, 1, 1}},
                                                               {"yellow", {1, 0.92f, 0.016f, 1}},
                                                               {"cyan", {0, 1, 1, 1}},
                                                               {"magenta", {1, 0, 1, 1}},
                                                               {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                                               {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                                               {"orange", {1, 0.65f, 0, 1}},
                                                               {"purple", {0.5f, 0, 0.5f, 1}},
                                                               {"brown", {0.65f, 0.16f, 0.16f, 1}}};

/// One character as its tags dress it.
struct Styled {
  char32_t character;
  // Counts the characters that are left once tags are taken out: in "<b>Hi</b>" the H is 0 and the
  // i is 1. Line breaks take a number too, though they get no glyph, so the numbers of the glyphs
  // can have gaps.
  size_t index;
  float size;
  bool bold;
  std::optional<Color> color;
};

// An open tag. It holds the whole style in force inside it and not just its own change, so that
// closing it is a mere pop back to the style around it.
struct Style {
  enum class Tag { kBold, kColor, kSize };
  Tag tag;
  float size;
  bool bold;
  std::optional<Color> color;
};

// Empty when the value is neither a colour that Color::Parse reads nor a known name. Dress then
// shows the tag as text.
std::optional<Color> ParseColor(std::string_view value) {
  std::optional<Color> color = value.starts_with('#') ? Color::Parse(value) : std::nullopt;
  if (!color) {
    const auto named = kColorNames.find(value);
    if (named != kColorNames.end()) color = named->second;
  }
  if (color) color->a = 1;  // the text keeps its own alpha
  return color;
}

/// Reads "<b>", "<color=...>" and "<size=...>" with their ends. What is not a tag of these, or does not close one that
/// is open, is shown as it stands.
std::vector<Styled> Dress(const std::u32string& text, bool isRich, float size, bool bold) {
  std::vector<Styled> dressed;
  // The bottom entry is the text's own style. A closing tag needs a second entry to pop, so
  // open.back() is there throughout.
  std::vector<Style> open{{Style::Tag::kBold, size, bold, std::nullopt}};
  size_t index = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (isRich && text[at] == U'<') {
      const size_t end = text.find(U'>', at);
      // At most 62 characters may stand between the brackets. A "<" with a later end is plain
      // text.
      if (end != std::u32string::npos && end - at < 64) {
        const std::string tag = ToUtf8(std::u32string_view(text).substr(at + 1, end - at - 1));
        // Starting from the style around it makes nested tags add up: inside "<b><size=40>" a
        // character is bold and of size 40.
        Style next = open.back();
        bool isTag = true;
        if (tag == "b") {
          next.tag = Style::Tag::kBold;
          next.bold = true;
        } else if (tag.starts_with("color=")) {
          next.tag = Style::Tag::kColor;
          next.color = ParseColor(std::string_view(tag).substr(6));
          isTag = next.color.has_value();
        } else if (tag.starts_with("size=")) {
          next.tag = Style::Tag::kSize;
          char* last = nullptr;
          const std::string number = tag.substr(5);
          next.size = std::strtof(number.c_str(), &last);
          // The number has to fill the value: "40" is a size, while "40px" stops at the p and is
          // shown as text. A large one such as 5000 is accepted here and clamped to 1000 when a
          // character takes it.
          isTag = !number.empty() && *last == 0 && std::isfinite(next.size) && next.size > 0;
        } else if (tag == "/b" || tag == "/color" || tag == "/size") {
          const Style::Tag closing = tag == "/b"       ? Style::Tag::kBold
                                     : tag == "/color" ? Style::Tag::kColor
                                                       : Style::Tag::kSize;
          // Only the innermost tag can be closed. In "<b><color=red>x</b>" the end of the b is
          // shown as text, as the colour is still open.
          isTag = open.size() > 1 && open.back().tag == closing;
          if (isTag) {
            open.pop_back();
            at = end;
            continue;
          }
        } else {
          isTag = false;
        }
        if (isTag) {
          open.push_back(next);
          // The loop's own step then moves past the ">".
          at = end;
          continue;
        }
      }
    }
    const Style& style = open.back();
    dressed.push_back(
        {text[at], index++, std::clamp(style.size, kSmallestSize, kLargestSize), style.bold, style.color});
  }
  return dressed;
}

// These ranges are wider than the name says: they also hold Japanese kana, ideographic punctuation
// and full-width forms, so lines may break around those as well. The wide space 0x3000 is in both
// this set and that of IsSpace.
bool IsChinese(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FA1F);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

/// A character as it will be drawn, on a line that is not yet placed.
struct Shaped {
  // Points into the vector given to LayOut, which has to stay unchanged while lines are built. The
  // finished layout copies what it needs.
  const Styled* styled;
  Typeface::Glyph glyph;  ///< In units.
  Typeface::Metrics metrics;
  float x;
};

struct Settings {
  const Font& font;
  float pixelsPerUnit;
  bool isFontBold;
  TextAlignment alignment;
  float lineSpacing;
  bool wrap;
  bool truncate;
};

struct Trial {
  TextLayout layout;
  // Set when a line had to end where no break was allowed, which tells LayoutIn to try a smaller
  // size.
  bool brokeWord = false;
};

/// Only measures, and draws no glyph, unless `draws`.
Trial LayOut(const std::vector<Styled>& text, const Settings& settings, float scale, const Rect& area, float baseSize,
             bool draws) {
  Trial trial;
  // There is one line from the start, so even an empty text has a line to place a caret on.
  std::vector<std::vector<Shaped>> lines(1);
  const float width = settings.wrap ? area.width : INFINITY;
  float pen = 0;
  std::optional<size_t> breakAt;  ///< Where in the line the next may start.

  const auto shape = [&](const Styled& styled) -> std::optional<Shaped> {
    const std::shared_ptr<Typeface> typeface = settings.font.TypefaceFor(styled.character, styled.bold);
    // The character is dropped, and its index with it.
    if (!typeface) return std::nullopt;
    const float size = styled.size * scale;
    const int pixels = Typeface::PixelSize(size * settings.pixelsPerUnit);
    // Glyphs come in whole pixel sizes, and this turns their measures back into units. If 28 units
    // at 1.5 pixels each give 42 pixels, a unit is 0.667, and an advance of 21 pixels becomes 14.
    const float unit = size / static_cast<float>(pixels);
    const bool thickened = settings.isFontBold || styled.bold;
    Typeface::Glyph glyph;
    if (draws) {
      glyph = typeface->Find(styled.character, pixels, thickened);
    } else {
      // Leaves the ink and the atlas empty. Lines break alike in measuring and drawing only as
      // long as Advance and Find agree on the advance.
      glyph.advance = typeface->Advance(styled.character, pixels, thickened);
    }
    glyph.ink = {glyph.ink.x * unit, glyph.ink.y * unit, glyph.ink.width * unit, glyph.ink.height * unit};
    glyph.advance *= unit;
    Typeface::Metrics metrics = typeface->MetricsAt(pixels);
    metrics = {metrics.ascender * unit, metrics.descender * unit, metrics.lineHeight * unit};
    return Shaped{&styled, std::move(glyph), metrics, 0};
  };

  for (const Styled& styled : text) {
    // A break at the very end of the text still opens an empty line, which adds to the height.
    if (styled.character == U'\n') {
      lines.emplace_back();
      pen = 0;
      breakAt.reset();
      continue;
    }
    if (styled.character == U'\r') continue;
    std::optional<Shaped> shaped = shape(styled);
    if (!shaped) continue;
    std::vector<Shaped>* line = &lines.back();
    const bool isSpace = IsSpace(styled.character);
    // Noted before the width is tested, so that this character itself can move to the next line.
    if (IsChinese(styled.character) && !line->empty()) breakAt = line->size();
    // Spaces may hang over the edge and never start a wrapped line by themselves. A line takes at
    // least one character, however narrow the area, and the small margin absorbs rounding.
    if (!isSpace && !line->empty() && pen + shaped->glyph.advance > width + 1e-3f) {
      // Carry the unfinished word over, or else break inside it.
      std::vector<Shaped> carried;
      // In "hello wide" the space sets breakAt to 6. If the d no longer fits, the line keeps its
      // first 6 characters and "wi" moves down, where the d joins it.
      if (breakAt && *breakAt > 0) {
        carried.assign(line->begin() + static_cast<ptrdiff_t>(*breakAt), line->end());
        line->resize(*breakAt);
      } else {
        trial.brokeWord = true;
      }
      lines.emplace_back(std::move(carried));
      line = &lines.back();
      pen = 0;
      for (Shaped& moved : *line) {
        moved.x = pen;
        pen += moved.glyph.advance;
      }
      // The old position counted from the start of the previous line. It was the latest one there,
      // so the carried part has none inside it.
      breakAt.reset();
    }
    shaped->x = pen;
    pen += shaped->glyph.advance;
    line->push_back(std::move(*shaped));
    if (isSpace || IsChinese(styled.character)) breakAt = line->size();
  }

  // Lines take the height of their tallest character, and an empty one that of the text's size.
  const std::shared_ptr<Typeface> plain = settings.font.TypefaceFor(U'a');
  // Stands in when no typeface has an "a": a size of 10 gives 8 above the baseline, 2 below it and
  // a height of 12.
  Typeface::Metrics empty{baseSize * scale * 0.8f, -baseSize * scale * 0.2f, baseSize * scale * 1.2f};
  if (plain) {
    const float size = baseSize * scale;
    const int pixels = Typeface::PixelSize(size * settings.pixelsPerUnit);
    const Typeface::Metrics at = plain->MetricsAt(pixels);
    const float unit = size / static_cast<float>(pixels);
    empty = {at.ascender * unit, at.descender * unit, at.lineHeight * unit};
  }

  TextLayout& layout = trial.layout;
  struct Measure {
    float ascender, height, width;
  };
  std::vector<Measure> measures;
  float total = 0;
  for (const std::vector<Shaped>& line : lines) {
    Measure measure{0, 0, 0};
    for (const Shaped& shaped : line) {
      measure.ascender = std::max(measure.ascender, shaped.metrics.ascender);
      measure.height = std::max(measure.height, shaped.metrics.lineHeight);
      // Spaces at the end do not count, so they cannot push centred or right-aligned text aside.
      // Those at the start do, through the x of what follows.
      if (!IsSpace(shaped.styled->character)) measure.width = shaped.x + shaped.glyph.advance;
    }
    if (line.empty()) measure = {empty.ascender, empty.lineHeight, 0};
    measure.height *= std::max(0.0f, settings.lineSpacing);
    measures.push_back(measure);
    total += measure.height;
  }

  // Relies on the order of TextAlignment, three columns to a row: kRight is 5, hence column 2 and
  // row 1. Reordering the values would break this.
  const int column = static_cast<int>(settings.alignment) % 3;  // left, middle, right
  const int row = static_cast<int>(settings.alignment) / 3;     // top, middle, bottom
  const float areaTop = area.y + area.height;
  // The y axis points up, so lines are placed downwards from here. With an area from 0 to 100 and
  // a total of 60, the middle row starts at 80.
  float top = row == 0 ? areaTop : row == 1 ? area.y + area.height / 2 + total / 2 : area.y + total;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Measure& measure = measures[i];
    // The first line is placed even if it is too tall, so a layout has at least one line.
    if (settings.truncate && i > 0 && top - measure.height < area.y - 1e-3f) {
      layout.isCut = true;
      break;
    }
    TextLayout::Line placed;
    placed.top = top;
    placed.bottom = top - measure.height;
    // Spacing adds room above and below a line alike.
    const float natural = measure.height / std::max(settings.lineSpacing, 1e-3f);
    placed.baseline = top - (measure.height - natural) / 2 - measure.ascender;
    placed.width = measure.width;
    placed.left = column == 0   ? area.x
                  : column == 1 ? area.x + (area.width - measure.width) / 2
                                : area.x + area.width - measure.width;
    placed.firstGlyph = layout.glyphs.size();
    for (Shaped& shaped : lines[i]) {
      TextLayout::Glyph glyph;
      glyph.character = shaped.styled->character;
      glyph.index = shaped.styled->index;
      glyph.line = static_cast<int>(layout.lines.size());
      // The box spans the line's full height, which Caret uses, while the ink below is only what
      // is drawn, measured from the baseline.
      glyph.box = {placed.left + shaped.x, placed.bottom, shaped.glyph.advance, measure.height};
      const Rect& ink = shaped.glyph.ink;
      glyph.ink = {placed.left + shaped.x + ink.x, placed.baseline + ink.y, ink.width, ink.height};
      glyph.uv = shaped.glyph.uv;
      glyph.atlas = std::move(shaped.glyph.atlas);
      glyph.color = shaped.styled->color;
      layout.glyphs.push_back(std::move(glyph));
    }
    placed.endGlyph = layout.glyphs.size();
    // Only lines that were placed count, so a cut text reports the smaller size.
    layout.size.x = std::max(layout.size.x, measure.width);
    layout.size.y += measure.height;
    layout.lines.push_back(placed);
    top -= measure.height;
  }
  layout.fontSize = baseSize * scale;
  return trial;
}

}  // namespace

// Gives the lower left corner of the caret and its height. It stands before the first glyph
// numbered `index` or higher, so numbers without a glyph pass on to the next one, and beyond the
// last glyph it stands after that. Without glyphs it needs a line, which LayOut provides.
std::pair<Vector2, float> TextLayout::Caret(size_t index) const {
  for (const Glyph& glyph : glyphs) {
    if (glyph.index >= index) return {glyph.box.Min(), glyph.box.height};
  }
  if (!glyphs.empty()) {
    const Glyph& last = glyphs.back();
    return {{last.box.x + last.box.width, last.box.y}, last.box.height};
  }
  const Line& line = lines.front();
  return {{line.left, line.bottom}, line.top - line.bottom};
}

TextLayout Text::Layout() const { return LayoutIn(GetRect().Area(), wrap, truncate, shrinkToFit); }

// Lays the whole text out on each call. The empty area does no harm, since without wrapping its
// width is not used and only the size is read.
float Text::PreferredWidth() const { return LayoutIn({}, false, false, false).size.x; }

float Text::PreferredHeight() const {
  const Rect area = GetRect().Area();
  return LayoutIn({area.x, area.y, area.width, 0}, wrap, false, false).size.y;
}

void Text::SetNativeSize() { TakeSize(LayoutIn({}, false, false, false).size); }

TextLayout Text::LayoutIn(const Rect& area, bool wraps, bool truncates, bool shrinks) const {
  std::u32string characters = ToUtf32(text);
  // Cuts before the tags are read, so they count towards the limit, and one that is cut in two
  // shows as text.
  if (characters.size() > kLongestText) characters.resize(kLongestText);
  const float size = std::isfinite(fontSize) ? std::clamp(fontSize, kSmallestSize, kLargestSize) : kSmallestSize;
  const std::vector<Styled> dressed = Dress(characters, richText, size, bold);
  const Font& face = font ? *font : *Font::Default();
  const float spacing = std::isfinite(lineSpacing) ? std::clamp(lineSpacing, 0.0f, kLargestSpacing) : 1;
  const Settings settings{face, PixelsPerUnit(), face.bold, alignment, spacing, wraps, truncates};

  float scale = 1;
  if (shrinks) {
    // Never above the size itself, as std::clamp needs its bounds in order. A minimum that is not
    // finite becomes the size, so nothing shrinks.
    const float smallest = std::isfinite(minFontSize) ? std::clamp(minFontSize, kSmallestSize, size) : size;
    for (Trial trial = LayOut(dressed, settings, scale, area, size, false);
         trial.brokeWord || trial.layout.size.y > area.height + 1e-3f;
         trial = LayOut(dressed, settings, scale, area, size, false)) {
      // From 28 down to 10, twenty steps reach about 10.04. The next would be 9.54, so the scale
      // becomes exactly 10 / 28 and is taken without another trial, whether it fits or not. Sizes
      // set by tags shrink by the same scale.
      if (size * scale * kShrinkStep < smallest) {
        scale = smallest / size;
        break;
      }
      scale *= kShrinkStep;
    }
  }
  return LayOut(dressed, settings, scale, area, size, true).layout;
}

void Text::BuildMesh(UiMesh& mesh) {
  const TextLayout layout = Layout();
  const auto quad = [&](const TextLayout::Glyph& glyph, const Vector2& offset, const Color& shade, bool isTinted) {
    mesh.Use(glyph.atlas);
    const Rect& ink = glyph.ink;
    const Rect& uv = glyph.uv;
    const Vector2 corners[4] = {{ink.x, ink.y}, {ink.x, ink.y + ink.height}, ink.Max(), {ink.x + ink.width, ink.y}};
    const Vector2 uvs[4] = {uv.Min(), {uv.x, uv.y + uv.height}, uv.Max(), {uv.x + uv.width, uv.y}};
    uint32_t first = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t index = mesh.AddVertex({corners[i] + offset, uvs[i], shade, isTinted});
      // The triangles count on from the first index, so the four vertices have to be added in a
      // row.
      if (i == 0) first = index;
    }
    mesh.AddTriangle(first, first + 1, first + 2);
    mesh.AddTriangle(first + 2, first + 3, first);
  };
  // All outlines go in before any letter, or the outline of one glyph would cover its neighbour.
  // Each is eight shifted copies, so a glyph costs nine quads in all. The diagonal copies lie
  // further out: a width of 2 shifts them by about 2.83.
  if (outlineWidth > 0 && std::isfinite(outlineWidth)) {
    for (const TextLayout::Glyph& glyph : layout.glyphs) {
      if (!glyph.atlas) continue;
      for (const auto& direction : kOutlineDirections) {
        quad(glyph, Vector2(direction[0], direction[1]) * outlineWidth, outlineColor, false);
      }
    }
  }
  for (const TextLayout::Glyph& glyph : layout.glyphs) {
    // A glyph without a tag colour goes in as white with the tint flag set, one with a colour goes
    // in with the flag clear, like the outline. Glyphs without an atlas have nothing to draw.
    if (glyph.atlas) quad(glyph, {}, glyph.color.value_or(Color::White()), !glyph.color);
  }
}

void Text::AddMeshInputs(Fingerprint& inputs) const {
  // The atlas generation is no field of the text, but the mesh stores places in the atlas. A
  // change of it therefore has to bring a new layout, which looks the glyphs up again.
  inputs.Add(Typeface::AtlasGeneration(), text, font, fontSize, bold, alignment, lineSpacing, richText, wrap, truncate,
             shrinkToFit, minFontSize, outlineWidth, outlineColor);
}

// The two preferred sizes are worked out on each read and have no stored value, unlike the fields.
void Text::Describe(Class<Text>& c) {
  c.Base<Graphic>()
      .Field("text", &Text::text, kSaved | kScript)
      .Field("font", &Text::font, kSaved | kScript)
      .Field("fontSize", &Text::fontSize, kSaved | kScript)
      .Field("bold", &Text::bold, kSaved | kScript)
      .Field("alignment", &Text::alignment, kSaved | kScript)
      .Field("lineSpacing", &Text::lineSpacing, kSaved | kScript)
      .Field("richText", &Text::richText, kSaved | kScript)
      .Field("wrap", &Text::wrap, kSaved | kScript)
      .Field("truncate", &Text::truncate, kSaved | kScript)
      .Field("shrinkToFit", &Text::shrinkToFit, kSaved | kScript)
      .Field("minFontSize", &Text::minFontSize, kSaved | kScript)
      .Field("outlineWidth", &Text::outlineWidth, kSaved | kScript)
      .Field("outlineColor", &Text::outlineColor, kSaved | kScript)
      .Property("preferredWidth", &Text::PreferredWidth)
      .Property("preferredHeight", &Text::PreferredHeight);
}

KILN_ENUM(TextAlignment, kTopLeft, kTop, kTopRight, kLeft, kCenter, kRight, kBottomLeft, kBottom, kBottomRight);
KILN_CLASS(Text);

}  // namespace kiln
