#pragma once

#include "kiln/ui/canvas.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "panels/base/base_panel.h"

namespace plumwick {

/// Offers to load a picture from the album or to take a photo, and tells the caller which; the caller does the work
/// and closes the panel. It shows at once, without the opening animation.
class LoadFromAlbumScript : public BasePanel {
 public:
  static constexpr float kChineseFontSize = 36;
  static constexpr kiln::Vector2 kChineseLabelPlace{60, 0};

  kiln::Ref<kiln::Text> loadText, takeText;
  kiln::Ref<kiln::Image> loadBtn, takeBtn;

  void Show(kiln::Action onClickLoad, kiln::Action onClickTake,
            kiln::Callback<std::shared_ptr<kiln::Texture>()> onFinished, kiln::Ref<kiln::Transform> tran = nullptr);
  void SetBtnText();

  static void Describe(kiln::Class<LoadFromAlbumScript>& c);

 protected:
  kiln::Routine SetupRoutine() override;

 private:
  kiln::Action mOnClickLoad, mOnClickTake;
  kiln::Callback<std::shared_ptr<kiln::Texture>()> mOnFinished;
};

namespace LoadFromAlbumManager {
kiln::Ref<LoadFromAlbumScript> Show(kiln::Action onClickLoad, kiln::Action onClickTake,
                                    kiln::Callback<std::shared_ptr<kiln::Texture>()> onFinish,
                                    kiln::Ref<kiln::Canvas> renderCanvas = nullptr,
                                    kiln::Ref<kiln::Transform> tran = nullptr);
}

}  // namespace plumwick
