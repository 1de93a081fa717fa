#pragma once

#include <map>
#include <vector>

#include "kiln/kiln.h"
#include "kiln/routine/routine.h"

namespace kiln {
class Font;
}

namespace plumwick {

/// A day cell's state.
enum class ItemState { Got = 0, PreGot = 1, Normal = 2 };

/// What a claim came from.
enum class ClaimFrom { Day = 0, DayMore = 1, Box = 2, BoxMore = 3 };

/// The daily bonus's stored state, its rule for today and its fixed texts, colours and voices. A gift can be claimed
/// once a calendar day: "bonus_key" is the last day claimed (-1 to 4) and "bonus_claim_date" the local day of the last
/// claim, as year-month-day without leading zeros. Any other stored day, earlier or later, makes today claimable.
namespace DailyBonusConst {

inline constexpr char BONUS_KEY[] = "bonus_key";
inline constexpr char BONUS_CLAIM_DATE[] = "bonus_claim_date";
inline constexpr int kDayCount = 5;
inline constexpr float kQuarterSeconds = 0.25f;
inline constexpr kiln::Color PinkText{120 / 255.f, 36 / 255.f, 73 / 255.f, 1};
inline constexpr kiln::Color YellowText{141 / 255.f, 81 / 255.f, 17 / 255.f, 1};
inline constexpr kiln::Vector2 ITEM_BOUND{450, 300};
inline constexpr kiln::Vector2 ITEM_BOUND_PORTRAIT{460, 454};
inline constexpr char AUDIO_COME_TOMORROW[] = "AUDIO_COME_TOMORROW";
inline constexpr char AUDIO_CHEERS_GIFT[] = "AUDIO_CHEERS_GIFT";
inline constexpr char AUDIO_CHEERS_BOX[] = "AUDIO_CHEERS_BOX";

/// The pause between two day cells.
inline kiln::Wait QuarterSecond() { return kiln::Seconds(kQuarterSeconds); }

const std::vector<std::string>& NameOfDay_EN();
const std::vector<std::string>& NameOfDay_ZH();
const std::map<std::string, std::vector<std::string>>& AUDIO_NAMES();

bool IsChinese();

/// The stored day, brought into -1 to 4 when the store holds something else.
int GotDayInx();
bool IsShouldClaimed();
ItemState GetItemState(int inx);
void SaveClaimedDate();

/// Stores today, then the next day.
void SetItemGot();

std::string GetNameOfDay(int inx);
kiln::Color GetNameOfDayColor(int inx);
std::string PanelTitle();
std::string BtnThanksText();

/// The titles' font in the present language, loaded again when the language has changed.
std::shared_ptr<kiln::Font> GetFont();

/// "Chinese/" or "English/" and one of the voice clips of `key`.
std::string GetSoundName(const std::string& key);

}  // namespace DailyBonusConst
}  // namespace plumwick
