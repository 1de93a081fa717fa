/*
 * Checks the word table, the choice of language and of promoted games, and the built-in fonts. The
 * desktop side stands in for the channel: tests store its answers by number before asking for a
 * text, a game or a language.
 */
#include "bridge/desktop_side.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "core/text/localize_util.h"
#include "kiln/reflect/class_info.h"
#include "kiln/system/random.h"
#include "kiln/ui/text/font.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;

class TextsTest : public test::EngineTest {
 protected:
  void SetChannelLanguage(const std::string& answer) { DesktopSide::Get().replies[1402] = answer; }
};

TEST_F(TextsTest, LinesAreReadByTheTableFormat) {
  // The key ends at the first equals sign, so A has the English text b=c, and a third language
  // part is dropped. A # skips a line only in its first column. A lone carriage return does not
  // end a line, so S never becomes a key. For a repeated key the first line wins, with a log
  // entry.
  const auto words = I18N::ParseWords(
      "HELLO=Hello\\nthere|||你好\r\n"
      "#SKIPPED=a|||b\n"
      " #KEPT=a|||b\n"
      "A=b=c|||d|||e\n"
      "R=x|||y\rS=z|||w\n"
      "no equals sign\n"
      "\n"
      "ONE=only one language\n"
      "A=again|||twice");
  EXPECT_THAT(words, ElementsAre(Key(" #KEPT"), Key("A"), Key("HELLO"), Key("R")));
  EXPECT_EQ(words.at("HELLO").en, "Hello\nthere");
  EXPECT_EQ(words.at("HELLO").zh, "你好");
  EXPECT_EQ(words.at("A").en, "b=c");
  EXPECT_EQ(words.at("A").zh, "d");
  EXPECT_EQ(words.at("R").zh, "y\rS=z");
  EXPECT_THAT(Logged(), IsSupersetOf({HasSubstr("\"ONE\""), HasSubstr("given twice")}));
}

TEST_F(TextsTest, TheBuiltInTableFollowsTheChannelsLanguage) {
  SetChannelLanguage("english");
  EXPECT_EQ(I18N::Get("LOADING"), "Loading...");
  EXPECT_FALSE(I18N::isChinese());
  SetChannelLanguage("chinese");
  EXPECT_EQ(I18N::Get("LOADING"), "加载中...");
  EXPECT_TRUE(I18N::isChinese());
  for (int digit = 0; digit < 10; ++digit) EXPECT_NE(I18N::Get(fmt::format("NUM_{}", digit)), "");

  // An unknown key gives an empty text and logs an error, but does not throw.
  EXPECT_EQ(I18N::Get("NO_SUCH_KEY"), "");
  EXPECT_THAT(TakeErrors(), ElementsAre("No text for :NO_SUCH_KEY"));
}

TEST_F(TextsTest, APromoteGameIsDrawnAmongThoseOfTheChannel) {
  folder.Write("resources/SettingAsset.asset", R"({"type": "SettingAsset", "PromoteGames": [
      {"key": "Game1_google", "value": "first"}, {"key": "game2_huawei", "value": "second"},
      {"key": "GAME1_GOOGLE", "value": "replaced"}, {"key": "game3_google", "value": "third"}]})");
  // Keys are put in lower case, so GAME1_GOOGLE meets Game1_google and the later value replaces
  // the earlier one.
  EXPECT_THAT(I18N::mPromoteGamesDic(), ElementsAre(Key("game1_google"), Key("game2_huawei"), Key("game3_google")));
  DesktopSide::Get().replies[126] = "GOOGLE_PLAY";
  // No key ends in this channel's name, so there is nothing to draw from.
  EXPECT_EQ(I18N::GetRandomPromoteGame(), std::nullopt);

  Restart();
  DesktopSide::Get().replies[126] = "google";
  std::set<std::string> drawn;
  // With an even draw, the chance that 50 rounds miss one of the two games is negligible. The
  // huawei entry must not turn up.
  for (int i = 0; i < 50; ++i) drawn.insert(I18N::GetRandomPromoteGame()->value);
  EXPECT_THAT(drawn, ElementsAre("replaced", "third"));
}

TEST_F(TextsTest, TheLanguageNameIsWorkedOutOnceAndStored) {
  SetChannelLanguage("chinese");
  EXPECT_EQ(LocalizeUtil::GetLanguage(), "chinese");
  EXPECT_TRUE(LocalizeUtil::IsChinese());
  // Asking for the language has also stored it in the settings.
  EXPECT_EQ(Settings().Language, kiln::SystemLanguage::kChinese);
  SetChannelLanguage("english");
  EXPECT_TRUE(LocalizeUtil::IsChinese()) << "never refreshed";
}

TEST_F(TextsTest, TheFontsAreBuiltIn) {
  const std::shared_ptr<kiln::Font> bold = I18N::Font(true);
  const std::shared_ptr<kiln::Font> regular = I18N::Font(false);
  ASSERT_TRUE(bold && regular);
  EXPECT_EQ(bold->name, "SourceHanSansSC-Bold");
  EXPECT_EQ(regular->name, "simhei");
}

}  // namespace
}  // namespace plumwick
