#pragma once

#include "kiln/ui/canvas.h"
#include "kiln/ui/raw_image.h"
#include "panels/base/base_panel.h"
#include "panels/base/icon_text_button.h"

namespace plumwick {

/// Shows a picture, such as a screenshot, with show, save and share buttons that hand it to the caller. A gift bubble
/// invites a share once a day; a share counts as finished when the app next comes back to the foreground.
class ViewScreenPhotoScript : public BasePanel {
 public:
  static constexpr char SHARE_DATE_KEY[] = "share_date_key";
  static constexpr char SHARE_DONE_KEY[] = "share_done_key";
  /// The picture's shorter side, on screen, is this share of 800 units.
  static constexpr float kPhotoShare = 0.68f;
  static constexpr float kPhotoUnits = 800;

  using PhotoCallback = kiln::Callback<void(std::shared_ptr<kiln::Texture>)>;

  kiln::Ref<kiln::RawImage> photo;
  kiln::Ref<IconTextButton> showBtn, saveBtn, shareBtn;
  kiln::Ref<kiln::Image> bubble;
  bool isShared = false;

  void Show(std::shared_ptr<kiln::Texture> showingPhoto, std::shared_ptr<kiln::Texture> bubleGift,
            PhotoCallback onShowClicked, PhotoCallback onSaveClicked, PhotoCallback onShareClicked,
            kiln::Action onShareFinished, kiln::Ref<kiln::Transform> tran = nullptr);

  static void Describe(kiln::Class<ViewScreenPhotoScript>& c);

 protected:
  kiln::Routine SetupRoutine() override;

 private:
  void OnTeardown() override;
  void OnForeground();

  PhotoCallback mOnShowClicked, mOnSaveClicked, mOnShareClicked;
  kiln::Action mOnShareFinished;
  std::shared_ptr<kiln::Texture> mShowingPhoto;
};

namespace ViewScreenPhotoManager {
kiln::Ref<ViewScreenPhotoScript> Show(std::shared_ptr<kiln::Texture> showingPhoto,
                                      std::shared_ptr<kiln::Texture> bubleGift,
                                      ViewScreenPhotoScript::PhotoCallback onShowClicked,
                                      ViewScreenPhotoScript::PhotoCallback onSaveClicked,
                                      ViewScreenPhotoScript::PhotoCallback onShareClicked, kiln::Action onShareFinished,
                                      kiln::Ref<kiln::Canvas> renderCanvas = nullptr,
                                      kiln::Ref<kiln::Transform> tran = nullptr);
}

}  // namespace plumwick
