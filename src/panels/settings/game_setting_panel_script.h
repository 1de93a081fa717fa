#pragma once

#include "kiln/ui/canvas.h"
#include "kiln/ui/image.h"
#include "panels/base/base_panel.h"

namespace plumwick {

/// The settings popup: home, music, follow, contact, rating, for-parents, terms, privacy and award buttons, found by
/// their object names among the container's children. Which optional buttons exist is the template's choice. The only
/// lasting effect is the mute switch, which the sound manager keeps in the preferences.
class GameSettingPanelScript : public BasePanel {
 public:
  kiln::Ref<kiln::Image> homeBtn, musicBtn, musicIcon, followBtn, followIcon, contactBtn, rateUsBtn, forparentsBtn,
      usertermsBtn, privacyBtn, showBtn;
  kiln::Callback<void(const std::string&)> OnClickedBtn;

  void Show(kiln::Ref<kiln::Canvas> renderCanvas, const std::string& appId, const std::string& followUrl,
            const std::string& contactUrl, const std::string& rateUrl, const std::string& forparentsUrl,
            const std::string& usertermsUrl, const std::string& privacyUrl, kiln::Action onClickHome,
            kiln::Ref<kiln::Transform> tran = nullptr);

  static void Describe(kiln::Class<GameSettingPanelScript>& c);

 private:
  struct ButtonRow;

  void OnCreate() override;
  void OnPress(const ButtonRow& row, kiln::SceneObject& button);
  void UpdateMusicIcon();

  std::shared_ptr<kiln::Sprite> mMusicOn, mMusicOff;
  std::string mAppId, mFollowUrl, mContactUrl, mRateUsUrl, mForParentsUrl, mUserTermsUrl, mPrivacyUrl;
  kiln::Action mOnClickHome;
  kiln::Ref<kiln::Canvas> mRenderCanvas;
};

/// Opens the settings panel, choosing the template that has the buttons which the arguments ask for.
namespace GameSettingManager {

inline constexpr char kTemplateFormat[] = "settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{5}";

std::string TemplateName(bool hasHome, bool hasShow, bool hasRate, bool hasFollow, bool isLandscape);

kiln::Ref<GameSettingPanelScript> Show(const std::string& privacyUrl, const std::string& userTermsUrl,
                                       const std::string& forparentsUrl, kiln::Action onClickHome = nullptr,
                                       kiln::Ref<kiln::Canvas> renderCanvas = nullptr, const std::string& appId = {},
                                       const std::string& rateUrl = {}, const std::string& followUrl = {},
                                       const std::string& contactUrl = {});

}  // namespace GameSettingManager
}  // namespace plumwick
