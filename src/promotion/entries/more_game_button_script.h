#pragma once

#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_source.h"
#include "kiln/ui/raw_image.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// The more-games page's entry button, with its art in both languages. The page gives it its OnClick, and opens
/// DefaultURL through it when it has no data.
class MoreGameButtonScript : public kiln::Component {
 public:
  kiln::Ref<kiln::RawImage> zh, en;
  kiln::Action OnClick;
  std::shared_ptr<kiln::Texture> DefaultIcon;
  std::string DefaultURL;
  std::shared_ptr<kiln::SoundClip> clickSound, popupSound;

  /// Shows the art of the app's language. The argument is not used.
  kiln::Ref<MoreGameButtonScript> Show(kiln::Action onClickClose = nullptr);
  kiln::Ref<MoreGameButtonScript> Hide();
  /// Does nothing: the page fills the button itself.
  void SetupUI(kiln::Ref<kiln::RawImage> /*image*/, kiln::Callback<std::shared_ptr<DisplayModel>()> /*getter*/,
               kiln::Action /*onClickClose*/) {}

  kiln::Ref<kiln::SoundSource> mAudioSource();
  bool isChinese() const;

  static void Describe(kiln::Class<MoreGameButtonScript>& c);
};

}  // namespace plumwick
