#pragma once

#include "kiln/ui/controls/button.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// One banner of the more-games page: its picture, and a tap that opens the promoted app.
class BannerItemScript : public kiln::Component {
 public:
  /// The index is not used.
  void Setup(std::shared_ptr<DisplayModel> model, int index);

  static void Describe(kiln::Class<BannerItemScript>& c);

 private:
  kiln::Ref<kiln::RawImage> _rawImage;
};

/// One row of the more-games page's table: icon, name, description and an install button.
class TableItemScript : public kiln::Component {
 public:
  kiln::Ref<kiln::RawImage> icon;
  kiln::Ref<kiln::Text> appName, desc, buttonText;
  kiln::Ref<kiln::Button> installButton;

  /// The index is not used.
  void Setup(std::shared_ptr<DisplayModel> model, int index);

  static void Describe(kiln::Class<TableItemScript>& c);
};

/// Makes opening the app the button's only listener.
void OpenOnClick(kiln::Button& button, const std::string& launchUrl);

}  // namespace plumwick
