#include "core/text/i18n.h"

#include "bridge/channel.h"
#include "bridge/device_facts.h"
#include "core/settings/setting_reader.h"
#include "kiln/assets/resources.h"
#include "kiln/system/log.h"
#include "kiln/system/random.h"
#include "kiln/system/text.h"
#include "kiln/ui/text/font.h"

namespace plumwick {
namespace {

constexpr char kWords[] = "words";
constexpr std::string_view kLanguageSeparator = "|||";
constexpr char kBoldFont[] = "Font/SourceHanSansSC-Bold";
constexpr char kRegularFont[] = "Font/simhei";

struct Table {
  Table() : mCurrentLang(ZNChannelUtils::GetLanguageByChannel()) { Read(); }

  void Read() {
    const std::shared_ptr<kiln::TextAsset> words = kiln::Resources::Load<kiln::TextAsset>(kWords);
    if (!words) throw kiln::Error("the built-in resources hold no text \"{}\"", kWords);
    mWordDic = I18N::ParseWords(words->text);
  }

  /// The table holds both languages, so a new language only rereads it.
  void Refresh() {
    const kiln::SystemLanguage language = ZNChannelUtils::GetLanguageByChannel();
    if (language == mCurrentLang) return;
    mCurrentLang = language;
    Read();
  }

  std::map<std::string, WordPair> mWordDic;
  kiln::OrderedMap<std::string, keyValuePair> promoteGamesDic;
  kiln::SystemLanguage mCurrentLang;
};

Table& Words() { return kiln::Service<Table>(); }

std::vector<std::string> Lines(std::string_view text) {
  return kiln::Split(kiln::ReplaceAll(text, "\r\n", "\n"), "\n");
}

}  // namespace

std::map<std::string, WordPair> I18N::ParseWords(std::string_view text) {
  std::map<std::string, WordPair> words;
  for (const std::string& line : Lines(text)) {
    const size_t equals = line.find('=');
    if (line.starts_with('#') || equals == line.npos) continue;
    const std::string key = line.substr(0, equals);
    const std::vector<std::string> texts =
        kiln::Split(kiln::ReplaceAll(line.substr(equals + 1), "\\n", "\n"), kLanguageSeparator);
    if (texts.size() < 2) {
      kiln::LogWarning("The text \"{}\" has no Chinese form, and is left out", key);
    } else if (!words.try_emplace(key, WordPair{key, texts[0], texts[1]}).second) {
      kiln::LogWarning("The text \"{}\" is given twice; the first holds", key);
    }
  }
  return words;
}

std::string I18N::Get(const std::string& key) {
  Table& table = Words();
  table.Refresh();
  const auto found = table.mWordDic.find(key);
  if (found == table.mWordDic.end()) {
    kiln::LogError("No text for :{}", key);
    return {};
  }
  return isChinese() ? found->second.zh : found->second.en;
}

bool I18N::isChinese() { return Words().mCurrentLang == kiln::SystemLanguage::kChinese; }

std::shared_ptr<kiln::Font> I18N::Font(bool isBold) {
  Words().Refresh();
  return kiln::Resources::Load<kiln::Font>(isBold ? kBoldFont : kRegularFont);
}

const kiln::OrderedMap<std::string, keyValuePair>& I18N::mPromoteGamesDic() {
  kiln::OrderedMap<std::string, keyValuePair>& games = Words().promoteGamesDic;
  if (games.empty()) {
    for (const keyValuePair& game : Settings().PromoteGames) games[kiln::ToLower(game.key)] = game;
  }
  return games;
}

std::optional<keyValuePair> I18N::GetRandomPromoteGame() {
  const std::string channel = kiln::ToLower(ZNUtils::GetChannelName());
  std::vector<const keyValuePair*> matches;
  for (const auto& [key, game] : mPromoteGamesDic()) {
    if (kiln::Contains(key, channel)) matches.push_back(&game);
  }
  if (matches.empty()) return std::nullopt;
  return *matches[kiln::Random::Int(0, static_cast<int>(matches.size()))];
}

}  // namespace plumwick
