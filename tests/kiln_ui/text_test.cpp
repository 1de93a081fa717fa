/*
 * Checks how Text turns a string into lines and glyphs: wrapping, alignment, tags, fitting, fonts
 * and the glyph atlas. Most tests create a component with Words, change its fields and call
 * Layout() straight away, which answers for the current fields without another frame. They inspect
 * the layout rather than pixels, and Lines turns it back into strings that can be compared.
 */
#include "kiln/system/text.h"
#include "kiln/assets/resources.h"
#include "kiln/system/files.h"
#include "kiln/ui/text/text.h"
#include "kiln/ui/text/typeface.h"
#include "ui_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::HasSubstr;

// Adds to the canvas fixture a way to make a text and to read its lines.
class Texts : public test::UiTest {
 protected:
  Ref<Text> Words(const std::string& content, Vector2 size, float fontSize = 30) {
    const auto text = Box("Words", {0, 0}, size)->AddComponent<Text>();
    text->text = content;
    text->fontSize = fontSize;
    Step();
    return text;
  }

  /// The characters of each line.
  static std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLayout::Line& line : layout.lines) {
      std::u32string characters;
      // endGlyph is one past the line's last glyph, so an empty line gives an empty string.
      for (size_t i = line.firstGlyph; i < line.endGlyph; ++i) characters += layout.glyphs[i].character;
      lines.push_back(ToUtf8(characters));
    }
    return lines;
  }
};

TEST_F(Texts, WrapBetweenWordsAndBetweenChineseCharacters) {
  const auto text = Words("one two three four", {110, 200});
  // The space at a break stays at the end of the line before it.
  EXPECT_THAT(Lines(text->Layout()), ElementsAre("one ", "two ", "three ", "four"));

  text->text = "我们一起去玩吧";
  // At size 30 three characters fit into 110 and a fourth does not.
  EXPECT_THAT(Lines(text->Layout()), ElementsAre("我们一", "起去玩", "吧")) << "Chinese breaks anywhere";

  text->text = "unbreakableword";
  EXPECT_GT(text->Layout().lines.size(), 1u) << "a word wider than the line is broken";

  text->text = "a\n\nb";
  EXPECT_THAT(Lines(text->Layout()), ElementsAre("a", "", "b"));
  text->wrap = false;
  text->text = "one two three four";
  EXPECT_EQ(text->Layout().lines.size(), 1u);
  EXPECT_GT(text->PreferredWidth(), 110);
}

TEST_F(Texts, AlignTheirLinesInTheirRectangle) {
  const auto text = Words("ab", {400, 200});
  struct Case {
    TextAlignment alignment;
    float left;
    float top;
  };
  const float width = text->Layout().size.x, height = text->Layout().size.y;
  // The rectangle spans -200 to 200 and -100 to 100 with y upwards. Left and top are those of the
  // first line, so bottom right means 200 less the text's width, and -100 plus its height.
  const Case cases[] = {
      {TextAlignment::kTopLeft, -200, 100},
      {TextAlignment::kCenter, -width / 2, height / 2},
      {TextAlignment::kBottomRight, 200 - width, -100 + height},
  };
  for (const Case& c : cases) {
    text->alignment = c.alignment;
    const TextLayout layout = text->Layout();
    EXPECT_NEAR(layout.lines[0].left, c.left, 0.01f);
    EXPECT_NEAR(layout.lines[0].top, c.top, 0.01f);
  }
}

TEST_F(Texts, ObeyTheirTagsAndShowWhatIsNoTag) {
  const auto text =
      Words("<b>big</b> <size=60>b</size><color=red>r</color><color=#00FF00>g</color> <i>a</i> 1<2", {800, 200});
  const TextLayout layout = text->Layout();
  std::u32string shown;
  for (const auto& glyph : layout.glyphs) shown += glyph.character;
  // Unknown tags and a lone < stay as text. In the result "big brg", glyph 4 is the b of size 60,
  // 5 the red r and 6 the green g.
  EXPECT_EQ(ToUtf8(shown), "big brg <i>a</i> 1<2");
  EXPECT_EQ(layout.glyphs[5].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(layout.glyphs[6].color, (Color{0, 1, 0, 1}));
  // A glyph outside any colour tag carries no colour of its own.
  EXPECT_FALSE(layout.glyphs[0].color.has_value());
  EXPECT_GT(layout.glyphs[4].ink.height, layout.glyphs[0].ink.height * 1.5f) << "size=60 is twice 30";

  text->richText = false;
  // With rich text off, the tags themselves become glyphs, one for each character of the source.
  EXPECT_EQ(text->Layout().glyphs.size(), ToUtf32(text->text).size());
}

TEST_F(Texts, CutOrShrinkWhatDoesNotFit) {
  const auto text = Words("one two three four five six", {150, 80});
  text->truncate = true;
  EXPECT_TRUE(text->Layout().isCut);
  EXPECT_LE(text->Layout().size.y, 80);
  // Cutting is turned off so that only the smaller font can bring the height under 80; the minimum
  // of 5 leaves it room to shrink from 30.
  text->truncate = false;
  text->shrinkToFit = true;
  text->minFontSize = 5;
  const TextLayout shrunk = text->Layout();
  EXPECT_LT(shrunk.fontSize, 30);
  EXPECT_LE(shrunk.size.y, 80);
  EXPECT_THAT(Lines(shrunk), testing::Each(testing::Not(testing::IsEmpty())));
}

TEST_F(Texts, LoadFontsAndRefuseBrokenOnes) {
  std::filesystem::create_directories(folder / "resources/Fonts");
  ReplaceFile(folder / "resources/Fonts/Broken.ttf", "this is no font");
  // A byte for byte copy under another name, used below to show that typefaces are shared by
  // content and not by path.
  ReplaceFile(folder / "resources/Fonts/Renamed.ttf", ReadFile(ShareFolder() + "/resources/Fonts/Quicksand-Bold.ttf"));
  EXPECT_FALSE(Resources::Load<Font>("Fonts/Broken"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Broken.ttf")));

  const auto font = Resources::Load<Font>("Fonts/Quicksand-Bold");
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->TypefaceFor(U'A'));
  EXPECT_TRUE(font->TypefaceFor(U'字')) << "Chinese comes from the built-in typeface";
  EXPECT_FALSE(font->TypefaceFor(U'\U0001F600'));

  const auto text = Words("Plain 中文 \U0001F600", {800, 100});
  text->font = font;
  // "Plain" gives 5 glyphs, the two spaces 2 and the Chinese 2, which makes 9; the emoji adds
  // none.
  EXPECT_EQ(text->Layout().glyphs.size(), 9u) << "a character no typeface has is left out";

  // A file under a second name draws with the same glyphs, in the same atlas; another file has its own.
  const auto renamed = Resources::Load<Font>("Fonts/Renamed");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->TypefaceFor(U'A'), font->TypefaceFor(U'A'));
  const auto regular = Resources::Load<Font>("Fonts/Quicksand-Regular");
  ASSERT_TRUE(regular);
  EXPECT_NE(regular->TypefaceFor(U'A'), font->TypefaceFor(U'A'));
}

TEST_F(Texts, LetGoOfOldGlyphsRatherThanPileThemUp) {
  std::u32string many;
  // Eighty different characters are needed, as a repeated one could share its glyph.
  for (char32_t c = U'一'; c < U'一' + 80; ++c) many += c;
  const auto text = Words(ToUtf8(many), {30000, 300}, 250);
  text->wrap = false;
  const uint64_t generation = Typeface::AtlasGeneration();
  Step();
  EXPECT_GT(Typeface::AtlasGeneration(), generation) << "so many large glyphs fill the pages that a typeface keeps";
  Step();
  // After old glyphs have been let go, the text still on show must have an atlas for each of its
  // glyphs.
  for (const TextLayout::Glyph& glyph : text->Layout().glyphs) ASSERT_TRUE(glyph.atlas);
}

TEST_F(Texts, AreSetFromScripts) {
  const auto text = Words("", {400, 100});
  Lua().Globals().Set("label", text);
  // The script writes the same fields that C++ reads, and preferredWidth already answers for the
  // new string.
  EXPECT_EQ(Eval("label.text = 'Hi'; label.alignment = TextAlignment.TopLeft; return label.preferredWidth > 0"),
            "true");
  EXPECT_EQ(text->alignment, TextAlignment::kTopLeft);
}

}  // namespace
