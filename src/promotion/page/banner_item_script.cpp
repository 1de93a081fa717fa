/*
 * Fills the banners and table rows of the more-games page from display records. Both Setup methods
 * route their button through OpenOnClick and leave the item untouched when the record is none.
 * Parts that are missing from an item are passed over, so the others are still filled.
 */
#include "promotion/page/banner_item_script.h"

#include "bridge/system_requests.h"
#include "promotion/manager/promote_manager.h"

namespace plumwick {

using namespace kiln;

// Clearing first keeps a repeated Setup from opening the link twice on one tap. The listener holds
// its own copy of the URL, so it does not need the record to stay alive.
void OpenOnClick(Button& button, const std::string& launchUrl) {
  button.onClick.Clear();
  button.onClick.Add(&button, [launchUrl] {
    if (const Ref<PromoteManager> manager = PromoteManager::Existing()) manager->PlayClickSound();
    ZNUtils::OpenURL(launchUrl, false);
  });
}

void BannerItemScript::Setup(std::shared_ptr<DisplayModel> model, int /*index*/) {
  if (!model) return;
  if (const Ref<Button> button = Object().GetComponent<Button>()) OpenOnClick(*button, model->launchUrl);
  // Looked up once and kept for later calls.
  if (!_rawImage) _rawImage = Object().GetComponent<RawImage>();
  if (_rawImage) _rawImage->texture = model->banner;
}

void BannerItemScript::Describe(Class<BannerItemScript>& c) {
  c.Method("Setup", &BannerItemScript::Setup).Names({"model", "index"});
}

void TableItemScript::Setup(std::shared_ptr<DisplayModel> model, int /*index*/) {
  if (!model) return;
  if (installButton) OpenOnClick(*installButton, model->launchUrl);
  if (icon) icon->texture = model->icon;
  if (appName) appName->text = model->appName;
  if (desc) desc->text = model->desc;
  if (buttonText) buttonText->text = model->buttonText;
}

void TableItemScript::Describe(Class<TableItemScript>& c) {
  c.Field("icon", &TableItemScript::icon, kSaved | kScript)
      .Field("appName", &TableItemScript::appName, kSaved | kScript)
      .Field("desc", &TableItemScript::desc, kSaved | kScript)
      .Field("buttonText", &TableItemScript::buttonText, kSaved | kScript)
      .Field("installButton", &TableItemScript::installButton, kSaved | kScript)
      .Method("Setup", &TableItemScript::Setup)
      .Names({"model", "index"});
}

KILN_CLASS(BannerItemScript);
KILN_CLASS(TableItemScript);

}  // namespace plumwick
