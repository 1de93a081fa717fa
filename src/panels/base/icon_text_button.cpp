/*
 * Fills in a small button from optional parts and ties its tap to the shared press-and-release
 * handling, with the label's text and font read from the language in use at the time of the call.
 */
#include "panels/base/icon_text_button.h"

#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"

namespace plumwick {

void IconTextButton::Set(std::shared_ptr<kiln::Sprite> iconSprite, const std::string& nameKey, kiln::Action onClick,
                         float fontSize) {
  if (iconSprite && icon) icon->sprite = std::move(iconSprite);
  if (!nameKey.empty() && btnName) {
    btnName->text = I18N::Get(nameKey);
    btnName->font = I18N::Font(true);
    if (fontSize != 0) btnName->fontSize = fontSize;
  }
  // The callback takes no arguments, so the wrapper drops the object and the pointer. Without a
  // callback, an earlier one stays bound.
  if (onClick)
    Extensions::OnUpClick(
        &Object(), {this, [onClick](kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>) { onClick(); }});
}

void IconTextButton::Describe(kiln::Class<IconTextButton>& c) {
  c.Field("btnName", &IconTextButton::btnName, kSaved).Field("icon", &IconTextButton::icon, kSaved);
}

KILN_CLASS(IconTextButton);

}  // namespace plumwick
