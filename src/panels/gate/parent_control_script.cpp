/*
 * Draws three random digits, shows them as words and compares them with what is typed.
 * SetupRoutine picks the digits and wires the keys; each press goes to OnKey, which fills
 * displayNums from the left, has ShowEntry draw it and judges the entry at the third digit.
 * clickCount is the next place to fill, and isShaking_ locks the keys until Clear has emptied a
 * wrong entry.
 */
#include "panels/gate/parent_control_script.h"

#include <fmt/format.h>

#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "kiln/system/random.h"
#include "kiln/tween/tweens.h"
#include "panels/base/panel_show.h"

namespace plumwick {

namespace {
constexpr float kShakeSeconds = 0.2f;
constexpr kiln::Vector3 kShakeStrength{30, 0, 0};
}  // namespace

void ParentControlScript::Show(bool /*isChinese*/, kiln::Ref<kiln::Transform> tran) {
  mOrigin = tran;
  Open(tran);
}

kiln::Routine ParentControlScript::SetupRoutine() {
  title1->text = I18N::Get("PARENT_VERIFY");
  title2->text = I18N::Get("NUM_CONTINUE");
  // Each digit is drawn on its own, so the same one may come up more than once.
  for (int& digit : targetNums) digit = kiln::Random::Int(0, 10);
  for (const kiln::Ref<kiln::Text>& cell : displayText) cell->text.clear();
  // A 7 is looked up as "NUM_7", so the target appears in the wording of the current language.
  const auto word = [](int digit) { return I18N::Get("NUM_" + std::to_string(digit)); };
  targetTexts->text =
      I18N::isChinese()
          ? fmt::format("{0}         {1}         {2}", word(targetNums[0]), word(targetNums[1]), word(targetNums[2]))
          : fmt::format("{0}     {1}     {2}", word(targetNums[0]), word(targetNums[1]), word(targetNums[2]));
  for (const kiln::Ref<kiln::Graphic>& key : numBtns)
    Extensions::OnUpClick(&key->Object(),
                          {this, [this](kiln::Ref<kiln::SceneObject> pressed, std::shared_ptr<kiln::PointerEvent>) {
                             // A key is known by the name of its scene object, which must be a
                             // single character from 0 to 9; OnKey drops anything else.
                             OnKey(pressed->Name());
                           }});
  co_await BasePanel::SetupRoutine();
}

void ParentControlScript::OnKey(const std::string& name) {
  // During the shake clickCount is already 0 while the wrong entry is still shown. A key taken
  // then would be wiped by Clear yet leave clickCount at 1.
  if (isShaking_ || IsClosing()) return;
  if (name.size() != 1 || name[0] < '0' || name[0] > '9') return;
  PlaySound("button");
  // The index stays below kDigits because clickCount returns to 0 as soon as the third digit is
  // in.
  displayNums[clickCount] = name[0] - '0';
  ++clickCount;
  ShowEntry();
  if (clickCount < kDigits) return;
  clickCount = 0;
  std::string entered;
  // The shown text is compared, not a number, so leading zeros count: 0, 4 and 2 give "042".
  for (const kiln::Ref<kiln::Text>& cell : displayText) entered += cell->text;
  if (entered == fmt::format("{0}{1}{2}", targetNums[0], targetNums[1], targetNums[2])) {
    // The earlier OnClosed is kept and called after the report, so whoever set it still hears of
    // the closing.
    const kiln::Action before = OnClosed;
    OnClosed = {this, [this, before] {
                  if (OnValidated) {
                    PlaySound("award");
                    OnValidated(true);
                  }
                  before();
                }};
    Close();
    return;
  }
  isShaking_ = true;
  kiln::Tweens::ShakePosition(container->GetTransform(), kShakeStrength, kShakeSeconds, 50, 90)
      ->OnComplete({this, [this] {
                      // Unlocking and clearing happen in one callback, so no key can fall between
                      // them.
                      isShaking_ = false;
                      PlaySound("wrong");
                      Clear();
                    }});
}

void ParentControlScript::ShowEntry() {
  // A place holding -1 is drawn as a space: after a first key of 4 the cells read "4", " " and "
  // ".
  for (int i = 0; i < kDigits && i < static_cast<int>(displayText.size()); ++i)
    displayText[i]->text = displayNums[i] == -1 ? " " : std::to_string(displayNums[i]);
}

void ParentControlScript::Clear() {
  for (const kiln::Ref<kiln::Text>& cell : displayText) cell->text.clear();
  displayNums = {-1, -1, -1};
}

void ParentControlScript::Describe(kiln::Class<ParentControlScript>& c) {
  using T = ParentControlScript;
  // Neither the target digits nor OnValidated is registered here.
  c.Base<BasePanel>()
      .Field("title1", &T::title1, kSaved)
      .Field("title2", &T::title2, kSaved)
      .Field("displayText", &T::displayText, kSaved)
      .Field("numBtns", &T::numBtns, kSaved)
      .Field("targetTexts", &T::targetTexts, kSaved);
}

KILN_CLASS(ParentControlScript);

kiln::Ref<ParentControlScript> ParentControlManager::Show(bool isLandscape, kiln::Callback<void(bool)> onValidated,
                                                          kiln::Ref<kiln::Canvas> renderCanvas,
                                                          kiln::Ref<kiln::Transform> tran) {
  const kiln::Ref<ParentControlScript> panel = PanelShow::Instantiate<ParentControlScript>(
      isLandscape ? "ParentControlL" : "ParentControlP", PanelShow::CanvasOr(renderCanvas));
  // Set before the panel opens, so that it is in place for the first complete entry.
  panel->OnValidated = std::move(onValidated);
  panel->Show(false, tran);
  return panel;
}

}  // namespace plumwick
