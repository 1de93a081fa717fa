#pragma once

#include "kiln/media/media_player.h"
#include "kiln/ui/raw_image.h"

namespace kiln {

/// Shows the pictures of a MediaPlayer in the UI: its own object's, unless it is given another. Until the first
/// picture it is a plain rectangle of its colour.
class UiVideo : public RawImage {
 public:
  Ref<MediaPlayer> player;

  /// The player it shows: `player`, or else its own object's.
  Ref<MediaPlayer> Player() const;

  static void Describe(Class<UiVideo>& c);

 private:
  void OnLateUpdate() override;
};

}  // namespace kiln
