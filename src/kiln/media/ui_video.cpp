/*
 * Copies the player's present picture into the image's texture at each late update, and marks the
 * image dirty only when that texture is a different one.
 */
#include "kiln/media/ui_video.h"

namespace kiln {

Ref<MediaPlayer> UiVideo::Player() const { return player ? player : Object().GetComponent<MediaPlayer>(); }

void UiVideo::OnLateUpdate() {
  const Ref<MediaPlayer> shown = Player();
  const std::shared_ptr<Texture> frame = shown ? shown->Frame() : nullptr;
  if (frame != texture) {
    texture = frame;
    MarkDirty();
  }
}

void UiVideo::Describe(Class<UiVideo>& c) {
  c.Base<RawImage>().Field("player", &UiVideo::player, kSaved | kScript).Property("shownPlayer", &UiVideo::Player);
}

KILN_CLASS(UiVideo);

}  // namespace kiln
