#pragma once

#include "kiln/ui/canvas.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"
#include "panels/base/base_panel.h"

namespace plumwick {

/// A picture notice: a main, a title and an info picture, and a pulsing go button that runs the caller's action and
/// leaves the notice open.
class ShowNotifyScript : public BasePanel {
 public:
  kiln::Ref<kiln::RawImage> title, info;
  kiln::Ref<kiln::Text> btnText;
  kiln::Ref<kiln::RawImage> mainImage;

  void Show(std::shared_ptr<kiln::Texture> mainTex, std::shared_ptr<kiln::Texture> titleTex,
            std::shared_ptr<kiln::Texture> infoTex, kiln::Action onClickGo, kiln::Ref<kiln::Transform> tran = nullptr);

  static void Describe(kiln::Class<ShowNotifyScript>& c);

 protected:
  kiln::Routine SetupRoutine() override;
  kiln::Routine DoBtnActions() override;

 private:
  kiln::Ref<kiln::Transform> btnTran;
};

namespace ShowNotifyManager {
kiln::Ref<ShowNotifyScript> Show(std::shared_ptr<kiln::Texture> mainTex, std::shared_ptr<kiln::Texture> title,
                                 std::shared_ptr<kiln::Texture> info, kiln::Action onClickGo,
                                 kiln::Ref<kiln::Canvas> renderCanvas = nullptr,
                                 kiln::Ref<kiln::Transform> tran = nullptr);
}

}  // namespace plumwick
