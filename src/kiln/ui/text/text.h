#pragma once

#include "kiln/ui/graphic.h"
#include "kiln/ui/text/font.h"
#include "kiln/ui/text/text_layout.h"

namespace kiln {

enum class TextAlignment { kTopLeft, kTop, kTopRight, kLeft, kCenter, kRight, kBottomLeft, kBottom, kBottomRight };

/// Words in a rectangle, drawn afresh for the screen's pixels at any scale of the canvas.
class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  ///< None is the built-in one.
  float fontSize = 28;
  bool bold = false;
  TextAlignment alignment = TextAlignment::kCenter;
  float lineSpacing = 1;

  /// Whether <b>, <color=#RRGGBB> (or a name) and <size=N> are obeyed. A colour tag keeps the text's alpha.
  bool richText = true;

  /// Whether a line breaks at the rectangle's edge: between words, or between Chinese characters.
  bool wrap = true;

  /// Whether lines that are below the rectangle are left out. The first never is.
  bool truncate = false;

  /// Whether the size goes down, as far as `minFontSize`, until the text fits with no word broken.
  bool shrinkToFit = false;
  float minFontSize = 10;

  float outlineWidth = 0;
  Color outlineColor = Color::Black();

  /// What it needs at `fontSize`: the width with no line wrapped, and the height at the rectangle's width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  void SetNativeSize() override;

  /// Where its characters are, in the space of its rectangle.
  TextLayout Layout() const;

  bool SnapsToPixels() const override { return true; }

  static void Describe(Class<Text>& c);

 protected:
  void BuildMesh(UiMesh& mesh) override;
  void AddMeshInputs(Fingerprint& inputs) const override;

 private:
  TextLayout LayoutIn(const Rect& area, bool wraps, bool truncates, bool shrinks) const;
};

}  // namespace kiln
