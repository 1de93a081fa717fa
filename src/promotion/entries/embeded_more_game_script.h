#pragma once

#include "kiln/graphics/camera.h"
#include "kiln/input/event_handlers.h"
#include "kiln/kiln.h"
#include "kiln/ui/raw_image.h"
#include "promotion/entries/more_game_big_button.h"
#include "promotion/entries/rounded_corners.h"
#include "promotion/ui/web_image.h"

namespace plumwick {

/// Whose entry a more-games notice is about; the value's name is the notice's parameter.
enum class MoreGameType { moregame_butt_main_entry = 0, moregame_butt_game_own = 1 };

/// The embedded more-games entry: a rounded promo icon, with the ad corner mark when asked, that changes every 600
/// frames and opens the Android side's more-games dialog, behind the parent gate when the settings want it. A drag is
/// no tap, and after a tap the entry waits for the next multiple of 60 frames.
class EmbededMoreGameScript : public kiln::Component {
 public:
  static constexpr char kCornerMarkName[] = "AdCornerMark";
  static constexpr char kClickSound[] = "button";

  bool isEmbedded = false;
  MoreGameType moreGameType = MoreGameType::moregame_butt_game_own;
  bool IsShowAdCornerMark = false;
  /// The corner mark's width, as a part of the icon's.
  float CornerSizeScale = 0.3f;

  /// Its web image, which it hands the promotion cache.
  kiln::Ref<WebImage> mRawImage();

  void SetGameIcon();
  void SetCornerMark(const std::string& markType, int roundAngle);
  void OnMoreGameClicked();
  void PlayClickSound();
  void OnPointerUp(kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::PointerEvent> data);
  void OnBeginDrag(kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::PointerEvent> data);

  /// The active entries that are not embedded and that the camera, or the main one, shows whole.
  static std::vector<kiln::Ref<EmbededMoreGameScript>> GetAllVisibleScripts(kiln::Ref<kiln::Camera> camera = nullptr);
  /// The active big buttons that the camera, or the main one, shows whole.
  static std::vector<kiln::Ref<MoreGameBigButton>> GetAllVisibleBigMoreGame(kiln::Ref<kiln::Camera> camera = nullptr);

  kiln::Ref<kiln::RawImage> CornerMark() const { return mMarker; }

  static void Describe(kiln::Class<EmbededMoreGameScript>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  kiln::Routine SetUp();
  kiln::Ref<ImageWithRoundedCorners> RoundScript();

  kiln::Ref<WebImage> _rawImage;
  bool isDragged = false;
  kiln::Ref<kiln::RawImage> mMarker;
  bool isClickable = true;
  std::string mCurrentUrl;
};

}  // namespace plumwick
