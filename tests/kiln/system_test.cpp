/*
 * Checks the engine's services for preferences, random numbers, the calendar and the device
 * language, from C++ and through Lua. Restart ends one run and begins the next over the same
 * folder, so what is read afterwards must have come from disk.
 */
#include <csignal>
#include <set>

#include "kiln/system/calendar.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "kiln/system/random.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using namespace testing;

using SystemTest = test::EngineTest;

TEST_F(SystemTest, PreferencesKeepTheirKindAndBytesAcrossRuns) {
  // The length is given because the text contains a zero byte, at which a plain literal would be
  // cut off.
  const std::string odd("it's\0 \xFF 熊", 11);
  Preferences::SetString(odd, odd);
  Preferences::SetString("digits", "12");
  Preferences::SetString("empty", "");
  Preferences::SetFloat("volume", 1);
  Eval("Preferences.SetInt('coins', -7); Preferences.SetInt('gone', 1); Preferences.DeleteKey('gone')");
  Restart();
  EXPECT_EQ(Preferences::GetString(odd), odd);
  // A value of another kind counts as missing: "12" was stored as a string, so GetInt returns its
  // default 5. A stored empty string is a value, so "x" is not used.
  EXPECT_EQ(Eval("local P = Preferences return P.GetInt('coins'), P.GetInt('digits', 5), P.GetString('digits'), "
                 "P.GetString('empty', 'x'), P.GetFloat('volume'), P.HasKey('gone')"),
            "-7,5,12,,1.0,false");
  Preferences::DeleteAll();
  Restart();
  EXPECT_FALSE(Preferences::HasKey("coins"));
}

TEST_F(SystemTest, APreferenceSurvivesAKill) {
  // The statement runs in a child process, and SIGKILL leaves it no chance to clean up; the 9 must
  // have been written before SetInt returned.
  EXPECT_EXIT((Preferences::SetInt("coins", 9), raise(SIGKILL)), KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Preferences::GetInt("coins"), 9);
}

TEST_F(SystemTest, DamagedPreferencesAreSetAside) {
  const std::string rubbish(5000, 'x');
  folder.Write("persistent/preferences.db", rubbish);
  Preferences::SetInt("coins", 3);
  Restart();
  EXPECT_EQ(Preferences::GetInt("coins"), 3);
  EXPECT_EQ(ReadFile(folder / "persistent/preferences.db.damaged"), rubbish);
}

TEST_F(SystemTest, PreferencesThatCannotBeWrittenWaitForTheNextChance) {
  // A directory in the file's place makes writing fail. The value stays readable from memory until
  // Save succeeds.
  std::filesystem::create_directory(folder / "persistent/preferences.db");
  Preferences::SetInt("coins", 3);
  EXPECT_EQ(Preferences::GetInt("coins"), 3);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("preferences.db")));
  std::filesystem::remove(folder / "persistent/preferences.db");
  Preferences::Save();
  Restart();
  EXPECT_EQ(Preferences::GetInt("coins"), 3);
}

TEST_F(SystemTest, DrawsRepeatWithTheirSeedAndStayInRange) {
  const auto draw = [] {
    Random::Seed(4);
    std::vector<int> draws(100);
    for (int& number : draws) number = Random::Int(-1, 2);
    return draws;
  };
  const std::vector<int> draws = draw();
  EXPECT_EQ(draw(), draws);
  // The upper bound is exclusive, so 2 never appears; equal bounds, as below, give that very
  // number.
  EXPECT_THAT(std::set(draws.begin(), draws.end()), ElementsAre(-1, 0, 1));
  EXPECT_EQ(Random::Int(5, 5), 5);
  EXPECT_LT(Random::Int(INT_MIN, INT_MAX), INT_MAX);
  // Float accepts its bounds in reverse order.
  EXPECT_THAT(Random::Float(3, 2), AllOf(Ge(2), Le(3)));
}

TEST_F(SystemTest, ASetCalendarFollowsRealTime) {
  Step(7);
  Calendar::Set({2024, 2, 28, 23, 59, 59}, 8 * 3600);
  // With game time stopped, only real time can carry the clock over midnight.
  Time::SetScale(0);
  Advance(1);
  EXPECT_EQ(Calendar::LocalNow().Format(), "2024-02-29 00:00:00");
  // The offset of 8 hours is taken off: midnight on the 29th is 16:00 on the 28th.
  EXPECT_EQ(Calendar::UtcNow().Format("yy/M/d H时"), "24/2/28 16时");
  // Day 60 of January runs on into February 29, and a sum past the last date stops at the end of
  // the year 9999.
  EXPECT_EQ(Eval("local now = Calendar.localNow return now.dayOfWeek, now == DateTime(2024, 1, 60), "
                 "now:AddSeconds(math.maxinteger)"),
            "4,true,9999-12-31 23:59:59");
}

TEST_F(SystemTest, ALocaleGivesItsLanguage) {
  for (const auto& [locale, code] :
       {std::pair{"zh_CN.UTF-8", "zh"}, {"ZH-Hant", "zh"}, {"C.UTF-8", "en"}, {"", "en"}}) {
    Device::SetLanguage(locale);
    EXPECT_EQ(Eval("return Device.language"), code);
  }
}

}  // namespace
