#pragma once

#include "kiln/kiln.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"

namespace plumwick {

/// A small button of an icon and a label.
class IconTextButton : public kiln::Component {
 public:
  kiln::Ref<kiln::Text> btnName;
  kiln::Ref<kiln::Image> icon;

  /// Each part is optional: a null sprite keeps the icon, an empty key the label, a zero size the label's size. A
  /// callback makes it a press-and-release button, replacing an earlier callback.
  void Set(std::shared_ptr<kiln::Sprite> iconSprite = nullptr, const std::string& nameKey = {},
           kiln::Action onClick = nullptr, float fontSize = 0);

  static void Describe(kiln::Class<IconTextButton>& c);
};

}  // namespace plumwick
