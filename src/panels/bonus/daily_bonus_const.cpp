/*
 * Works out from two stored preferences which of the five days can be claimed today, and picks
 * texts, fonts and voices by the present language. The two preferences work as a pair: one gives
 * the day reached, the other whether today is still open. A day's claim writes both through
 * SetItemGot, while a claim that moves no day on writes the date alone through SaveClaimedDate.
 * Only the font is cached, so a change in the store shows at the next call.
 */
#include "panels/bonus/daily_bonus_const.h"

#include <algorithm>

#include "core/collections/sequences.h"
#include "core/g.h"
#include "core/text/i18n.h"
#include "kiln/assets/resources.h"
#include "kiln/system/preferences.h"
#include "kiln/ui/text/font.h"

namespace plumwick::DailyBonusConst {

namespace {

struct FontCache {
  std::shared_ptr<kiln::Font> font;
  bool isChinese = false;
};

const std::map<std::string, std::pair<std::string, std::string>>& Texts() {
  static const std::map<std::string, std::pair<std::string, std::string>> texts = {
      {"DAILY_BONUS", {"Daily Bonus", "每日登录奖励"}},
      {"NO_THANKS", {"No, thanks.", "不，谢谢"}},
  };
  return texts;
}

std::string GetText(const std::string& key) {
  // `at` throws for a key that the table lacks.
  const auto& [english, chinese] = Texts().at(key);
  return IsChinese() ? chinese : english;
}

std::string GetDateString() { return G::GetDateString(); }

std::string GetClaimedDateString() { return kiln::Preferences::GetString(BONUS_CLAIM_DATE, ""); }

}  // namespace

const std::vector<std::string>& NameOfDay_EN() {
  static const std::vector<std::string> names = {"Day 1", "Day 2", "Day 3", "Day 4", "Day 5"};
  return names;
}

const std::vector<std::string>& NameOfDay_ZH() {
  static const std::vector<std::string> names = {"第一天", "第二天", "第三天", "第四天", "第五天"};
  return names;
}

const std::map<std::string, std::vector<std::string>>& AUDIO_NAMES() {
  static const std::map<std::string, std::vector<std::string>> names = {
      {AUDIO_COME_TOMORROW, {"Nuvie_001"}},
      {AUDIO_CHEERS_GIFT, {"Nuvie_004", "Nuvie_005"}},
      {AUDIO_CHEERS_BOX, {"Nuvie_010", "Nuvie_011", "Nuvie_012"}},
  };
  return names;
}

bool IsChinese() { return I18N::isChinese(); }

// With nothing stored the result is -1, no day claimed; a stored 9 reads as 4.
int GotDayInx() { return std::clamp(kiln::Preferences::GetInt(BONUS_KEY, -1), -1, kDayCount - 1); }

bool IsShouldClaimed() { return GetClaimedDateString() != GetDateString(); }

// With 1 stored, days 0 and 1 are Got, day 2 is PreGot until today's claim and Normal after it,
// and days 3 and 4 are Normal. At most one day is PreGot.
ItemState GetItemState(int inx) {
  const int got = GotDayInx();
  if (inx <= got) return ItemState::Got;
  if (inx == got + 1 && IsShouldClaimed()) return ItemState::PreGot;
  return ItemState::Normal;
}

void SaveClaimedDate() { kiln::Preferences::SetString(BONUS_CLAIM_DATE, GetDateString()); }

void SetItemGot() {
  SaveClaimedDate();
  // A stored 2 becomes 3, and 4 stays 4, so a claim never leads past the last day.
  kiln::Preferences::SetInt(BONUS_KEY, std::min(GotDayInx() + 1, kDayCount - 1));
}

std::string GetNameOfDay(int inx) {
  const std::vector<std::string>& names = IsChinese() ? NameOfDay_ZH() : NameOfDay_EN();
  if (inx < 0 || inx >= static_cast<int>(names.size()))
    throw kiln::Error("GetNameOfDay: no day " + std::to_string(inx));
  return names[inx];
}

// The next day is yellow even when today's claim has been made, as the date isn't asked. The last
// day stays pink throughout.
kiln::Color GetNameOfDayColor(int inx) { return inx < kDayCount - 1 && inx == GotDayInx() + 1 ? YellowText : PinkText; }

std::string PanelTitle() { return GetText("DAILY_BONUS"); }
std::string BtnThanksText() { return GetText("NO_THANKS"); }

std::shared_ptr<kiln::Font> GetFont() {
  FontCache& cache = kiln::Service<FontCache>();
  const bool isChinese = IsChinese();
  if (!cache.font || cache.isChinese != isChinese) {
    cache.font = kiln::Resources::Load<kiln::Font>(isChinese ? "Font/simhei" : "Font/Berlin X-Bold");
    cache.isChinese = isChinese;
  }
  return cache.font;
}

std::string GetSoundName(const std::string& key) {
  return (IsChinese() ? "Chinese/" : "English/") + Extensions::GetRandom(AUDIO_NAMES().at(key));
}

}  // namespace plumwick::DailyBonusConst

namespace plumwick {

KILN_ENUM(ItemState, Got, PreGot, Normal);
KILN_ENUM(ClaimFrom, Day, DayMore, Box, BoxMore);

}  // namespace plumwick
