/*
 * Tells the bridge when the button is created and when it is torn down, and picks the art for the
 * app's language.
 */
#include "promotion/entries/more_game_big_button.h"

#include "bridge/bridge.h"
#include "core/text/i18n.h"

namespace plumwick {

using namespace kiln;

bool MoreGameBigButton::isChinese() const { return I18N::isChinese(); }

void MoreGameBigButton::OnCreate() { ZNUtils::InvokeMoreGameEvent(true); }

void MoreGameBigButton::OnTeardown() { ZNUtils::InvokeMoreGameEvent(false); }

// The language is asked once, here, so a later change of language does not switch the art by
// itself.
void MoreGameBigButton::OnFirstFrame() {
  if (zh) zh->Object().SetActive(isChinese());
  if (en) en->Object().SetActive(!isChinese());
}

void MoreGameBigButton::Describe(Class<MoreGameBigButton>& c) {
  c.Field("zh", &MoreGameBigButton::zh, kSaved | kScript)
      .Field("en", &MoreGameBigButton::en, kSaved | kScript)
      .Property("isChinese", &MoreGameBigButton::isChinese);
}

KILN_CLASS(MoreGameBigButton);

}  // namespace plumwick
