/*
 * Checks when the rating prompt appears, when it closes and what counts as a rating. The prompt
 * takes its configuration from DesktopSide's reply 148, which has to be set before the prompt is
 * spawned. A tap opens the store page, and the time on the calendar between that tap and the app's
 * return decides about the reward.
 */
#include "host/app/zn_application.h"
#include "kiln/assets/resources.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/calendar.h"
#include "kiln/system/preferences.h"
#include "panel_test.h"
#include "panels/rating/five_star_rate_script.h"

namespace plumwick::test {
namespace {

using kiln::Ref;

class RatingTest : public PanelTest {
 protected:
  // Builds a prompt of its own under the canvas, with the close button as a child that the script
  // finds by object name and component type. The Ref is false later if the prompt has removed
  // itself.
  Ref<FiveStarRateScript> Prompt() {
    const Ref<kiln::SceneObject> prompt = Spawn(R"({"name": "Rate", "components": [
        {"type": "UiRect", "sizeDelta": [400, 200]}, {"type": "Image"},
        {"type": "FiveStarRateScript", "url": "market://app", "closeBtn": {"object": "Close", "component": "RawImage"}}],
      "children": [{"name": "Close", "components": [{"type": "UiRect", "sizeDelta": [96, 96], "anchoredPosition": [250, 0]},
                                                     {"type": "RawImage"}]}]})",
                                                &canvas->GetTransform());
    return prompt->GetComponent<FiveStarRateScript>();
  }

  // The date and minute are fixed, so the time between two calls is just the difference of their
  // seconds.
  static void At(int second) { kiln::Calendar::Set({2026, 5, 1, 12, 0, second}); }
  static void ComeBack() { ZNApplication::AppInstance()->onApplicationWillEnterForeground.Raise(); }
};

TEST_F(RatingTest, AReturnMoreThanFiveSecondsAfterTheStorePageCountsAsTheRatingForGood) {
  DesktopSide::Get().replies[148] = R"({"ifButtShow": true, "buttCloseCountdown": 1})";
  int rewards = 0;
  const Ref<FiveStarRateScript> prompt = Prompt();
  prompt->OnFinishRate = [&] { ++rewards; };
  // Two seconds outlast the configured countdown of 1, after which the close button has grown to
  // full scale.
  Advance(2);
  EXPECT_FLOAT_EQ(prompt->closeBtn->GetTransform().LocalScale().x, 1) << "the close button after its countdown";

  // The clock must be set before the tap, from which the absence is measured: a return at 5 is too
  // early, while one at 6 counts. The early return does not end the wait, and a further return
  // after the reward adds nothing.
  At(0);
  DesktopSide::Get().TakeActions();
  Tap(prompt);
  EXPECT_THAT(DesktopSide::Get().TakeActions(), testing::Contains(testing::HasSubstr("market://app")));
  At(5);
  ComeBack();
  EXPECT_EQ(rewards, 0) << "five seconds are not enough";
  At(6);
  ComeBack();
  ComeBack();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(kiln::Preferences::GetInt(FiveStarRateScript::RATE_KEY), 1);

  // With the rating stored, a new prompt goes away within two frames, while the first stays until
  // it is closed.
  const Ref<FiveStarRateScript> again = Prompt();
  Step(2);
  EXPECT_FALSE(again) << "never shown once rated";
  Tap(prompt->closeBtn);
  Advance(1);
  EXPECT_FALSE(prompt);
}

TEST_F(RatingTest, TheBuiltInPromptClosesByItsButton) {
  DesktopSide::Get().replies[148] = R"({"ifButtShow": true})";
  const Ref<kiln::SceneObject> prompt =
      kiln::Instantiate(*kiln::Resources::Load<kiln::SceneObject>("FiveStarRate"), &canvas->GetTransform());
  Advance(1);
  EXPECT_FLOAT_EQ(prompt->GetTransform().LocalScale().x, 1);
  Tap(prompt->GetComponent<FiveStarRateScript>()->closeBtn);
  Advance(1);
  EXPECT_FALSE(prompt);
}

TEST_F(RatingTest, NoPromptWithoutAConfigurationThatAsksForIt) {
  // The malformed reply has to be treated like a refusal instead of failing the test with an
  // error.
  for (const char* reply : {"", "not json", R"({"ifButtShow": false})"}) {
    DesktopSide::Get().replies[148] = reply;
    const Ref<FiveStarRateScript> prompt = Prompt();
    Step(2);
    EXPECT_FALSE(prompt) << reply;
  }
}

}  // namespace
}  // namespace plumwick::test
