/*
 * Picks the widgets of one language and animates them. SetUp, started on the first frame, copies
 * the chosen bar, figure and label into the fields without a suffix, measures them and starts
 * AnimateLabel. ProgressTo and OnTeardown work on those fields, so a ProgressTo that comes before
 * SetUp does nothing.
 */
#include "panels/launch/launch_scene_script.h"

#include "core/g.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "kiln/system/text.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
/// The label drops this many of its last characters in turn, and then none.
constexpr int kDroppedSteps = 4;
}  // namespace

kiln::Routine LaunchSceneScript::SetUp() {
  const SettingAsset& settings = Settings();
  // Each widget is tested before use, so a scene may leave some out.
  if (HealthText) HealthText->Object().SetActive(settings.showHealthNotice);
  loadingStr = I18N::Get("LOADING");  // also takes up a change of the channel's language
  const bool isChinese = I18N::isChinese();
  ProgressBar = isChinese ? ProgressBar_CN : ProgressBar_EN;
  Loading = isChinese ? Loading_CN : Loading_EN;
  LoadingText = isChinese ? LoadingText_CN : LoadingText_EN;
  if (Panel_CN) Panel_CN->Object().SetActive(isChinese);
  if (Panel_EN) Panel_EN->Object().SetActive(!isChinese);
  if (LoadingText) LoadingText->font = I18N::Font(true);
  // Counted in code points, since one Chinese character takes several bytes in UTF-8 and must not
  // be cut in the middle.
  loadingStrLength = static_cast<int>(kiln::ToUtf32(loadingStr).size());
  if (CopyRightText)
    CopyRightText->text = settings.showPemraGameCode && isChinese ? settings.GetCopyRightString() : std::string();
  // Taken once, before any progress moves the figure; every later position is an offset from it.
  if (Loading) sourcePos = Loading->GetRect().AnchoredPosition();
  if (ProgressBar) progressBarWidth = kiln::UiRect::Of(ProgressBar->Object()).Size().x;
  if (LoadingText) StartRoutine(AnimateLabel());
  co_await kiln::NextFrame();
}

kiln::Routine LaunchSceneScript::AnimateLabel() {
  const std::u32string letters = kiln::ToUtf32(loadingStr);
  for (;;) {
    // The count of dropped letters runs 3, 2, 1, 0 and starts again, so a label of 10 letters
    // shows 7, 8, 9 and then all 10.
    const int dropped = (kDroppedSteps - 1) - updateCount % kDroppedSteps;
    // For a label shorter than the drop, a negative count would turn into a huge one and show the
    // whole text.
    LoadingText->text = kiln::ToUtf8(letters.substr(0, std::max(0, loadingStrLength - dropped)));
    ++updateCount;
    co_await G::HalfSeconds;
  }
}

void LaunchSceneScript::ProgressTo(float p) {
  if (!ProgressBar) return;
  kiln::Tweens::To(*ProgressBar, "value", p, kProgressSeconds)
      ->OnUpdate({this, [this] {
                    // The figure follows the bar's value at this moment, not the goal: from x 100
                    // on a bar 400 wide, a value of 0.5 puts it at 300.
                    if (Loading && ProgressBar)
                      Loading->GetRect().SetAnchoredPosition(
                          {sourcePos.x + ProgressBar->GetValue() * progressBarWidth, sourcePos.y});
                  }});
}

void LaunchSceneScript::OnTeardown() {
  // Stops the tween's updates from reaching this component after it is gone.
  if (ProgressBar) kiln::Tweens::Kill(ProgressBar);
}

void LaunchSceneScript::Describe(kiln::Class<LaunchSceneScript>& c) {
  using T = LaunchSceneScript;
  constexpr unsigned kScene = kSaved | kScript;
  c.Field("Panel_EN", &T::Panel_EN, kScene)
      .Field("Panel_CN", &T::Panel_CN, kScene)
      .Field("ProgressBar_CN", &T::ProgressBar_CN, kScene)
      .Field("ProgressBar_EN", &T::ProgressBar_EN, kScene)
      .Field("Loading_CN", &T::Loading_CN, kScene)
      .Field("Loading_EN", &T::Loading_EN, kScene)
      .Field("LoadingText_CN", &T::LoadingText_CN, kScene)
      .Field("LoadingText_EN", &T::LoadingText_EN, kScene)
      .Field("HealthText", &T::HealthText, kScene)
      .Field("CopyRightText", &T::CopyRightText, kScene)
      .Method("ProgressTo", &T::ProgressTo, kScript)
      .Names({"p"});
}

KILN_CLASS(LaunchSceneScript);

}  // namespace plumwick
