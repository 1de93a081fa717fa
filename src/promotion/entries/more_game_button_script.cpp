/*
 * Switches the entry button between its Chinese and its other art, and offers its fields and
 * methods to scripts. Show and Hide return the button itself, so that calls can be chained.
 */
#include "promotion/entries/more_game_button_script.h"

#include "core/text/i18n.h"

namespace plumwick {

using namespace kiln;

Ref<MoreGameButtonScript> MoreGameButtonScript::Show(Action) {
  if (zh) zh->Object().SetActive(isChinese());
  if (en) en->Object().SetActive(!isChinese());
  return this;
}

// Acts on the whole button object, while Show acts on the two pictures.
Ref<MoreGameButtonScript> MoreGameButtonScript::Hide() {
  Object().SetActive(false);
  return this;
}

// Reading this can change the object: a button without a sound source is given one.
Ref<SoundSource> MoreGameButtonScript::mAudioSource() { return Object().GetOrAddComponent<SoundSource>(); }

bool MoreGameButtonScript::isChinese() const { return I18N::isChinese(); }

void MoreGameButtonScript::Describe(Class<MoreGameButtonScript>& c) {
  using B = MoreGameButtonScript;
  // Show is registered with an empty Action as its default, so that scripts can leave the argument
  // out as C++ callers can.
  c.Field("zh", &B::zh, kSaved | kScript)
      .Field("en", &B::en, kSaved | kScript)
      .Field("OnClick", &B::OnClick)
      .Field("DefaultIcon", &B::DefaultIcon, kSaved | kScript)
      .Field("DefaultURL", &B::DefaultURL, kSaved | kScript)
      .Field("clickSound", &B::clickSound, kSaved | kScript)
      .Field("popupSound", &B::popupSound, kSaved | kScript)
      .Method("Show", &B::Show)
      .Names({"onClickClose"})
      .Defaults(Action())
      .Method("Hide", &B::Hide)
      .Method("SetupUI", &B::SetupUI)
      .Names({"image", "getter", "onClickClose"})
      .Property("mAudioSource", &B::mAudioSource)
      .Property("isChinese", &B::isChinese);
}

KILN_CLASS(MoreGameButtonScript);

}  // namespace plumwick
