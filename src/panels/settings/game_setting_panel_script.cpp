/*
 * Wires a settings popup from a table and opens it from a template chosen by the arguments.
 * OnCreate matches the container's children to table rows by object name, fills the matching
 * fields and labels, and routes each matched button through OnPress, which does the common work
 * and then runs the row's own action. Those actions read the addresses that Show stored in the
 * panel. The manager's Show picks the template name, instantiates it and hands the arguments on.
 * The music button keeps no state of its own here: its icon follows the current sound volume.
 */
#include "panels/settings/game_setting_panel_script.h"

#include <fmt/format.h>
#include <cmath>
#include <limits>

#include "bridge/bridge.h"
#include "bridge/store_services.h"
#include "bridge/system_requests.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound.h"
#include "kiln/audio/sound_source.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/tween/tweens.h"
#include "kiln/ui/text/text.h"
#include "panels/base/panel_show.h"
#include "platform/sound/zn_sound_2d.h"

namespace plumwick {

namespace {
constexpr kiln::Color kLabelColor{0.176f, 0.176f, 0.176f, 1};
constexpr char kAwardPath[] = "/award/award_show.action";

// Compares with the smallest normal float rather than with 0, so a volume of 0.01 still counts as
// audible.
bool IsSilent() { return std::abs(kiln::Sound::Volume()) < std::numeric_limits<float>::min(); }
}  // namespace

/// A button of the panel: its object's name, its field, its label's key and what a press does.
struct GameSettingPanelScript::ButtonRow {
  const char* name;
  // A pointer to member, not a reference to a field, so that one table can serve every panel
  // instance.
  kiln::Ref<kiln::Image> GameSettingPanelScript::*field;
  const char* labelKey;
  // A plain function pointer: the actions can capture nothing and get the panel as their argument.
  void (*press)(GameSettingPanelScript& panel);
};

namespace {
using P = GameSettingPanelScript;
}  // namespace

// Expects the container as the root's second child and the mask as its third; with fewer than
// three children neither is set here. A button that the template lacks simply leaves its field
// untouched.
void GameSettingPanelScript::OnCreate() {
  // Static because the press listeners keep pointers to these rows long after this method has
  // returned.
  static const ButtonRow kButtons[] = {
      {"home", &P::homeBtn, "HOME_NAME", [](P& p) { p.mOnClickHome(); }},
      {"music", &P::musicBtn, "MUSIC_NAME",
       [](P& p) {
         // Read before the volume changes, since both calls below depend on the old state. From
         // volume 0.5, a press sets 0 and mutes; the next press sets 1, not 0.5, and unmutes.
         const bool wasSilent = IsSilent();
         kiln::Sound::SetVolume(wasSilent ? 1 : 0);
         ZNSound2D::SetMute(!wasSilent);
         p.UpdateMusicIcon();
       }},
      {"follow", &P::followBtn, "FOLLOW_US", [](P& p) { ZNUtils::OpenURL(p.mFollowUrl, false); }},
      {"contactus", &P::contactBtn, "CONTACT_US",
       [](P& p) { ZNUtils::CallAction_Void(ZNUtils::ACTION_VOID_SENDMAIL, p.mContactUrl); }},
      {"rateus", &P::rateUsBtn, "RATE_US", [](P& p) { ZNUtils::PromptForRating("", "", p.mRateUsUrl, false); }},
      {"forparents", &P::forparentsBtn, "FOR_PARENTS", [](P& p) { ZNUtils::OpenURL(p.mForParentsUrl, true); }},
      {"userterms", &P::usertermsBtn, "TERMS_USE", [](P& p) { ZNUtils::OpenURL(p.mUserTermsUrl, true); }},
      {"privacy", &P::privacyBtn, "PRIVACY_POLICE", [](P& p) { ZNUtils::OpenURL(p.mPrivacyUrl, true); }},
      {"show", &P::showBtn, "SHOW_NAME",
       [](P& p) {
         // An empty address sends nothing, as every server address of the app.
         const std::string& server = SettingReader::ScriptableObject()->AwardServer;
         // OnPress has already called Close by now, so the panel closes even when no page is
         // shown.
         if (server.empty()) return kiln::LogWarning("no award page: the setting AwardServer is empty");
         // The path brings its own leading slash, so the setting should end without one.
         ZNUtils::ShowAwardDialog(p.mAppId, server + kAwardPath);
       }},
  };
  kiln::Transform& root = GetTransform();
  if (root.ChildCount() > 2) {
    container = &kiln::UiRect::Of(root.Child(1).Object());
    maskLayer = &kiln::UiRect::Of(root.Child(2).Object());
  }
  Object().GetOrAddComponent<kiln::SoundSource>();
  if (!container) return;
  for (const kiln::Ref<kiln::Transform>& child : container->GetTransform().Children()) {
    kiln::SceneObject& button = child->Object();
    kiln::Ref<kiln::Text> label;
    // The label is the second child. Its font and colour are set before the name is matched, so
    // children without a row are styled too.
    if (child->ChildCount() >= 2) {
      label = child->Child(1).Object().GetComponent<kiln::Text>();
      if (label) {
        label->font = I18N::Font(true);
        label->color = kLabelColor;
      }
    }
    // Only recorded here: the close button has no row, so it gets neither a text nor a press
    // listener from this loop.
    if (button.Name() == "closeBtn") {
      closeBtn = button.GetComponent<kiln::Graphic>();
      continue;
    }
    const auto row = std::ranges::find_if(kButtons, [&](const ButtonRow& r) { return button.Name() == r.name; });
    if (row == std::end(kButtons)) continue;
    this->*(row->field) = button.GetComponent<kiln::Image>();
    // The sprites must be loaded before UpdateMusicIcon, which picks one of them. The icon is the
    // third child here, while the follow button's icon is the first.
    if (button.Name() == "music" && child->ChildCount() >= 3) {
      musicIcon = child->Child(2).Object().GetComponent<kiln::Image>();
      mMusicOn = kiln::Resources::Load<kiln::Sprite>("imgs/music_on");
      mMusicOff = kiln::Resources::Load<kiln::Sprite>("imgs/music_off");
      UpdateMusicIcon();
    } else if (button.Name() == "follow" && child->ChildCount() >= 1) {
      followIcon = child->Child(0).Object().GetComponent<kiln::Image>();
      if (followIcon)
        followIcon->sprite = kiln::Resources::Load<kiln::Sprite>(I18N::isChinese() ? "imgs/tik_tok" : "imgs/facebook");
    }
    if (label) label->text = I18N::Get(row->labelKey);
    const ButtonRow* chosen = &*row;
    // The listener captures the row's address, and the row's fields are looked up at press time,
    // so the addresses that Show stores later still reach the action.
    Extensions::OnUpClick(
        &button, {this, [this, chosen](kiln::Ref<kiln::SceneObject> pressed, std::shared_ptr<kiln::PointerEvent>) {
                    OnPress(*chosen, *pressed);
                  }});
  }
}

// Drops presses while the panel is closing. Otherwise OnClickedBtn hears the button's name first,
// then the button's tweens are stopped and the sound is played, and the row's action comes last.
void GameSettingPanelScript::OnPress(const ButtonRow& row, kiln::SceneObject& button) {
  if (IsClosing()) return;
  OnClickedBtn(button.Name());
  kiln::Tweens::Kill(&button);
  PlaySound("button");
  // Comparing the member pointer identifies the award row. It is the one button that closes the
  // panel here; the others leave that to their action.
  if (row.field == &P::showBtn) Close();
  row.press(*this);
}

// Reads the volume afresh, so it must run after a change of volume, not before. Does nothing in a
// template without a music icon.
void GameSettingPanelScript::UpdateMusicIcon() {
  if (musicIcon) musicIcon->sprite = IsSilent() ? mMusicOff : mMusicOn;
}

void GameSettingPanelScript::Show(kiln::Ref<kiln::Canvas> renderCanvas, const std::string& appId,
                                  const std::string& followUrl, const std::string& contactUrl,
                                  const std::string& rateUrl, const std::string& forparentsUrl,
                                  const std::string& usertermsUrl, const std::string& privacyUrl,
                                  kiln::Action onClickHome, kiln::Ref<kiln::Transform> tran) {
  mOrigin = tran;
  mRenderCanvas = renderCanvas;
  mAppId = appId;
  mFollowUrl = followUrl;
  mContactUrl = contactUrl;
  mRateUsUrl = rateUrl;
  mForParentsUrl = forparentsUrl;
  mUserTermsUrl = usertermsUrl;
  mPrivacyUrl = privacyUrl;
  mOnClickHome = std::move(onClickHome);
  // Opened last, when the members that the button actions read are in place.
  Open(tran);
}

void GameSettingPanelScript::Describe(kiln::Class<GameSettingPanelScript>& c) {
  using T = GameSettingPanelScript;
  // The names follow the parameter order of Show, and the single default stands for the last one,
  // tran, as in the C++ declaration.
  c.Base<BasePanel>()
      .Field("homeBtn", &T::homeBtn, kScript)
      .Field("musicBtn", &T::musicBtn, kScript)
      .Field("musicIcon", &T::musicIcon, kScript)
      .Field("followBtn", &T::followBtn, kScript)
      .Field("followIcon", &T::followIcon, kScript)
      .Field("contactBtn", &T::contactBtn, kScript)
      .Field("rateUsBtn", &T::rateUsBtn, kScript)
      .Field("forparentsBtn", &T::forparentsBtn, kScript)
      .Field("usertermsBtn", &T::usertermsBtn, kScript)
      .Field("privacyBtn", &T::privacyBtn, kScript)
      .Field("showBtn", &T::showBtn, kScript)
      .Field("OnClickedBtn", &T::OnClickedBtn, kScript)
      .Method("Show", &T::Show, kScript)
      .Names({"renderCanvas", "appId", "followUrl", "contactUrl", "rateUrl", "forparentsUrl", "usertermsUrl",
              "privacyUrl", "onClickHome", "tran"})
      .Defaults(kiln::Value());
}

KILN_CLASS(GameSettingPanelScript);

namespace GameSettingManager {

// Builds the name from 0 or 1 per option; the store digit is fixed at 0. With home, rating and
// follow but no award page, in portrait, it gives settingpanel_home1_store0_show0_rate1_follow1_p.
std::string TemplateName(bool hasHome, bool hasShow, bool hasRate, bool hasFollow, bool isLandscape) {
  return fmt::format(kTemplateFormat, hasHome ? 1 : 0, 0, hasShow ? 1 : 0, hasRate ? 1 : 0, hasFollow ? 1 : 0,
                     isLandscape ? "l" : "p");
}

kiln::Ref<GameSettingPanelScript> Show(const std::string& privacyUrl, const std::string& userTermsUrl,
                                       const std::string& forparentsUrl, kiln::Action onClickHome,
                                       kiln::Ref<kiln::Canvas> renderCanvas, const std::string& appId,
                                       const std::string& rateUrl, const std::string& followUrl,
                                       const std::string& contactUrl) {
  const kiln::Ref<kiln::Canvas> canvas = PanelShow::CanvasOr(renderCanvas);
  // An argument counts as asked for when it is not empty. The contact, parents, terms and privacy
  // addresses have no part in the name. onClickHome is tested here, before it is moved into the
  // panel below.
  const std::string name = TemplateName(static_cast<bool>(onClickHome), !appId.empty(), !rateUrl.empty(),
                                        !followUrl.empty(), PanelShow::IsLandscape());
  const kiln::Ref<GameSettingPanelScript> panel = PanelShow::Instantiate<GameSettingPanelScript>(name, canvas);
  // The panel's Show takes the strings in another order than this function. They all have the same
  // type, so the compiler would not notice a swap.
  panel->Show(canvas, appId, followUrl, contactUrl, rateUrl, forparentsUrl, userTermsUrl, privacyUrl,
              std::move(onClickHome));
  return panel;
}

}  // namespace GameSettingManager

KILN_NAMESPACE(GameSettingManager, [](kiln::Namespace& c) {
  c.Summary(
       "Opens the settings panel: home, music, rating, the maker's pages, and the pages for parents, terms and privacy")
      .Static("Show", &GameSettingManager::Show)
      .Names({"privacyUrl", "userTermsUrl", "forparentsUrl", "onClickHome", "renderCanvas", "appId", "rateUrl",
              "followUrl", "contactUrl"})
      .Defaults(kiln::Value(), kiln::Value(), std::string(), std::string(), std::string(), std::string());
});

}  // namespace plumwick
