/*
 * Checks the launch screen's language, progress bar and label, then the switch from one scene to
 * another by way of the loading scene. The switch keeps its state in one shared place, so a test
 * can read it after the loading screen itself is gone. Settings and language are set before a
 * launch screen is made, as it is checked right after its first frame.
 */
#include "core/settings/setting_reader.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/object/instantiate.h"
#include "panel_test.h"
#include "panels/coins/claim_coin_script.h"
#include "panels/launch/launch_scene_script.h"
#include "panels/launch/loading_scene_script.h"

namespace plumwick::test {
namespace {

using kiln::Ref;
using testing::HasSubstr;

class LaunchTest : public PanelTest {
 protected:
  Ref<LaunchSceneScript> Screen() {
    const Ref<kiln::SceneObject> screen = kiln::Instantiate(*kiln::Resources::Load<kiln::SceneObject>("LaunchScreen"));
    Step();
    return screen->GetComponent<LaunchSceneScript>();
  }
};

TEST_F(LaunchTest, TheLaunchScreenShowsItsLanguageAndMovesItsFigureWithTheBar) {
  Settings().showPemraGameCode = true;
  Settings().showHealthNotice = false;
  SetChinese(true);
  const Ref<LaunchSceneScript> chinese = Screen();
  EXPECT_TRUE(chinese->Panel_CN->Object().IsActiveSelf());
  EXPECT_FALSE(chinese->Panel_EN->Object().IsActiveSelf());
  EXPECT_FALSE(chinese->HealthText->Object().IsActiveSelf());
  EXPECT_EQ(chinese->CopyRightText->text, Settings().GetCopyRightString());
  chinese->Object().Destroy();

  SetChinese(false);
  const Ref<LaunchSceneScript> english = Screen();
  EXPECT_EQ(english->CopyRightText->text, "") << "the publishing notice is Chinese only";
  const kiln::Vector2 start = english->Loading_EN->GetRect().AnchoredPosition();
  // From empty to full, the figure travels the bar's whole width.
  const float width = kiln::UiRect::Of(english->ProgressBar_EN->Object()).Size().x;
  english->ProgressTo(1);
  Advance(0.5);
  EXPECT_NEAR(english->Loading_EN->GetRect().AnchoredPosition().x - start.x, width, 0.5f);
  // The second call replaces the first even though it goes back, so the bar ends at 0.2.
  english->ProgressTo(0.5f);
  english->ProgressTo(0.2f);
  Advance(0.5);
  EXPECT_NEAR(english->ProgressBar_EN->GetValue(), 0.2f, 1e-4f);

  // Five samples half a second apart must meet all four labels and no other text.
  std::set<std::string> labels;
  for (int i = 0; i < 5; ++i) {
    labels.insert(english->LoadingText_EN->text);
    Advance(0.5);
  }
  EXPECT_EQ(labels, (std::set<std::string>{"Loading", "Loading.", "Loading..", "Loading..."}))
      << "its dots come and go";
}

TEST_F(LaunchTest, ASceneSwitchPassesThroughTheLoadingSceneAndTakesAnOpenPanelAway) {
  const Ref<ClaimCoinScript> panel = ClaimCoinManager::Show(true, nullptr, 5, nullptr, canvas);
  Advance(1);
  LoadingSceneScript::Load("Empty", LoadingSceneScript::kDefaultLoadingScene, 0.5f);
  // This request comes while the first switch is running and must not change its target.
  LoadingSceneScript::Load(LoadingSceneScript::kDefaultLoadingScene);
  EXPECT_TRUE(LoadingSceneScript::State().IsLoading);
  Advance(0.3);
  const Ref<LoadingSceneScript> screen = kiln::SceneObject::FindOfType<LoadingSceneScript>();
  ASSERT_TRUE(screen) << "the loading scene is added";
  Advance(2);
  EXPECT_FALSE(panel) << "the old scene is gone";
  EXPECT_FALSE(screen) << "and so is the loading screen";
  EXPECT_FALSE(LoadingSceneScript::State().IsLoading);
  EXPECT_EQ(kiln::Scenes::Active()->Name(), "Empty");
  EXPECT_EQ(LoadingSceneScript::State().TargetSceneName, "Empty") << "the second switch was ignored";

  // An unknown scene is refused with one error and leaves IsLoading false, so the Lua call below
  // can still start a switch.
  LoadingSceneScript::Load("NoSuchScene");
  EXPECT_FALSE(LoadingSceneScript::State().IsLoading);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("NoSuchScene")));
  EXPECT_EQ(Eval("LoadingSceneScript.Load('Empty') return LoadingSceneScript.IsLoading"), "true");
}

}  // namespace
}  // namespace plumwick::test
