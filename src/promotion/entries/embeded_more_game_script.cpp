/*
 * Runs a promo icon on a UI object: it prepares the web image and touch handlers, changes the
 * picture, draws the corner mark and turns a tap into the more-games dialog. SetUp is a routine,
 * because swapping the image component takes further frames; OnUpdate meanwhile changes the icon
 * and re-arms taps by the global frame count. A touch passes from OnPointerUp through the optional
 * parent gate to OnMoreGameClicked, with isDragged and isClickable deciding whether it counts. The
 * static searches find entries and big buttons that are wholly on screen.
 */
#include "promotion/entries/embeded_more_game_script.h"

#include "bridge/store_services.h"
#include "core/gameplay/picture_helpers.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "input/events/event_trigger_listener.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_source.h"
#include "kiln/graphics/screen.h"
#include "kiln/system/time.h"
#include "kiln/ui/canvas.h"
#include "panels/gate/parent_control_script.h"
#include "promotion/manager/promote_manager.h"
#include "promotion/wire/promote_log.h"

namespace plumwick {
namespace {

constexpr int kClickRearmFrames = 60;
constexpr int kIconRefreshFrames = 600;
constexpr char kAdMark[] = "ad";
constexpr int kMarkRoundAngle = 15;

/// An overlay canvas is on the screen whatever a camera sees: its corners are screen points.
bool IsFullyVisible(const kiln::UiRect& rect, const kiln::Ref<kiln::Camera>& camera) {
  const kiln::Ref<kiln::Canvas> canvas = rect.Object().GetComponentInParent<kiln::Canvas>();
  if (canvas && canvas->Root().mode == kiln::CanvasMode::kOverlay) {
    const kiln::Rect screen{0, 0, static_cast<float>(kiln::Screen::Width()),
                            static_cast<float>(kiln::Screen::Height())};
    for (const kiln::Vector3& corner : rect.WorldCorners()) {
      if (!screen.Contains(kiln::Vector2(corner))) return false;
    }
    return true;
  }
  // Any other canvas is judged through the camera; without a camera nothing on it counts as
  // visible.
  return camera && Extensions::IsFullyVisibleFrom(rect, *camera);
}

// The main camera stands in for a missing one. Disabled components are left out before their
// corners are looked at.
template <class T>
std::vector<kiln::Ref<T>> FullyVisible(kiln::Ref<kiln::Camera> camera, const std::function<bool(const T&)>& isWanted) {
  std::vector<kiln::Ref<T>> visible;
  if (!camera) camera = kiln::Camera::Main();
  for (const kiln::Ref<T>& found : kiln::SceneObject::FindAllOfType<T>()) {
    if (found->IsActiveAndEnabled() && isWanted(*found) && IsFullyVisible(kiln::UiRect::Of(found->Object()), camera)) {
      visible.push_back(found);
    }
  }
  return visible;
}

}  // namespace

using namespace kiln;

// Looked up again until the component is there, since SetUp may add it some frames later. Each
// call also makes sure of the rounding component. The callback is set only when the image has
// none, and it looks up the manager when a texture arrives, so nothing is handed on if there is no
// manager by then.
Ref<WebImage> EmbededMoreGameScript::mRawImage() {
  if (!_rawImage) _rawImage = Object().GetComponent<WebImage>();
  RoundScript();
  if (_rawImage && !_rawImage->cacheImageAction) {
    _rawImage->cacheImageAction = {this, [](std::shared_ptr<Texture> texture, std::string url, bool dispose) {
                                     if (const Ref<PromoteManager> manager = PromoteManager::Existing()) {
                                       manager->OnTextureFetched(texture, url, dispose);
                                     }
                                   }};
  }
  return _rawImage;
}

Ref<ImageWithRoundedCorners> EmbededMoreGameScript::RoundScript() {
  return Object().GetOrAddComponent<ImageWithRoundedCorners>();
}

void EmbededMoreGameScript::OnFirstFrame() { StartRoutine(SetUp()); }

Routine EmbededMoreGameScript::SetUp() {
  if (!Object().GetComponent<WebImage>()) {
    // The plain image is destroyed and given a frame to go before the web image takes its place on
    // the same object.
    if (const Ref<RawImage> plain = Object().GetComponent<RawImage>()) plain->Destroy();
    co_await NextFrame();
    Object().AddComponent<WebImage>();
    if (!Object().GetComponent<WebImage>()) co_await NextFrame();
  }
  SetGameIcon();
  ZNUtils::ReportMoreGameShow(NameOf(moreGameType));
  const Ref<EventTriggerListener> listener = EventTriggerListener::Get(&Object());
  // Removing this owner's handlers before adding them keeps one touch from being handled twice.
  listener->OnUp.Remove(this);
  listener->OnUp.Add(
      this, [this](Ref<SceneObject> object, std::shared_ptr<PointerEvent> data) { OnPointerUp(object, data); });
  listener->OnBeginDragging.Remove(this);
  listener->OnBeginDragging.Add(
      this, [this](Ref<SceneObject> object, std::shared_ptr<PointerEvent> data) { OnBeginDrag(object, data); });
  if (IsShowAdCornerMark) SetCornerMark(kAdMark, kMarkRoundAngle);
}

void EmbededMoreGameScript::OnUpdate() {
  const int frame = Time::FrameCount();
  // Counts global frames, not frames since the tap: after a tap at frame 130 the entry takes the
  // next one from frame 180, 50 frames later, but after a tap at frame 179 it waits a single
  // frame.
  if (frame % kClickRearmFrames == 0) isClickable = true;
  if (frame % kIconRefreshFrames == 0 && mRawImage() && PromoteManager::Existing()) SetGameIcon();
}

void EmbededMoreGameScript::SetGameIcon() {
  const Ref<PromoteManager> manager = PromoteManager::Instance();
  if (!manager) return;
  const std::shared_ptr<DisplayModel> model = manager->GetRandomIcon(true);
  if (const Ref<WebImage> image = mRawImage()) {
    // A picture that is already loaded is shown directly; otherwise the web image is given the
    // address.
    if (model->icon) {
      image->texture = model->icon;
    } else {
      image->url = model->iconUrl;
    }
  }
  if (IsShowAdCornerMark && model->markType == kAdMark) SetCornerMark(kAdMark, kMarkRoundAngle);
  RoundScript()->SetRadius(static_cast<float>(model->roundAngle));
  // A model without a link leaves mCurrentUrl at the last link that was given.
  if (model->link.empty()) {
    PromoteLog::Info("MoreGame Internal open default: {}", mCurrentUrl);
  } else {
    PromoteLog::Info("MoreGame Internal open: {}", model->link);
    mCurrentUrl = model->link;
  }
}

void EmbededMoreGameScript::OnBeginDrag(Ref<SceneObject>, std::shared_ptr<PointerEvent>) { isDragged = true; }

void EmbededMoreGameScript::OnPointerUp(Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
  // The release that ends a drag just clears the flag. This comes before the isClickable test, so
  // that a drag does not use up the tap.
  if (isDragged) {
    isDragged = false;
    return;
  }
  if (!isClickable) return;
  // Cleared before the gate opens, so that a quick second release cannot ask for it again until
  // OnUpdate re-arms the entry.
  isClickable = false;
  PlayClickSound();
  if (!Settings().IsParentControlEnable) return OnMoreGameClicked();
  Ref<Canvas> canvas = Object().GetTransform().Root().Object().GetComponent<Canvas>();
  if (!canvas) canvas = Object().GetComponentInParent<Canvas>();
  ParentControlManager::Show(Screen::Width() > Screen::Height(),
                             {this,
                              [this](bool isPassed) {
                                if (isPassed) OnMoreGameClicked();
                              }},
                             canvas);
}

void EmbededMoreGameScript::OnMoreGameClicked() {
  ZNUtils::ShowMoreGameDialog("", "");
  // The dialog opens in any case; the click is reported only when the manager has its entry data.
  const Ref<PromoteManager> manager = PromoteManager::Existing();
  if (manager && manager->IsEntryDataReady()) ZNUtils::ReportMoreGameClick(NameOf(moreGameType));
}

void EmbededMoreGameScript::PlayClickSound() {
  const Ref<SoundSource> source = Object().GetOrAddComponent<SoundSource>();
  source->SetClip(Resources::Load<SoundClip>(kClickSound));
  source->Play();
}

// Creates the mark as a child of the icon on the first call and reuses it afterwards. The later
// steps run on each call, so calling it again fits the mark to an icon whose size has changed.
void EmbededMoreGameScript::SetCornerMark(const std::string& markType, int roundAngle) {
  const Ref<WebImage> image = mRawImage();
  if (!mMarker) {
    if (!image) return PromoteLog::Error("No find ad conrner mark resource!");
    const Ref<SceneObject> mark = SceneObject::Create(kCornerMarkName);
    mark->GetTransform().SetParent(&image->GetTransform(), false);
    mMarker = mark->AddComponent<RawImage>();
    UiRect::Of(*mark).SetPivot({0, 0});
    mark->GetTransform().SetLocalScale(Vector3(1));
  }
  if (!mMarker->texture || mMarker->texture->name != markType) {
    const std::string name = I18N::isChinese() ? markType + "cn" : markType;
    mMarker->texture = Resources::Load<Texture>(name);
    // The picture takes the plain mark's name so that the test above also holds in Chinese: there
    // "ad" loads "adcn", which under another name would be loaded again on every call.
    if (mMarker->texture) mMarker->texture->name = markType;
    mMarker->SetNativeSize();
  }
  // Without its picture the mark has no proportions to keep: it stays as it is.
  if (!mMarker->texture || !image) return;
  const Vector2 icon = image->GetRect().Area().Size();
  UiRect& rect = mMarker->GetRect();
  rect.SetAnchoredPosition(-icon / 2.0f);
  // For an icon of 200 by 100 and the default scale of 0.3, the mark is offset by (-100, -50) and
  // is 60 wide; a picture of 80 by 40 then makes it 60 * 40 / 80 = 30 high.
  const float width = icon.x * CornerSizeScale;
  rect.SetSize({width, width * mMarker->texture->Size().y / mMarker->texture->Size().x});
  // The fourth radius is the bottom left one, as ImageWithIndependentRoundedCorners::Apply passes
  // it on, so only that corner of the mark is rounded.
  mMarker->Object().GetOrAddComponent<ImageWithIndependentRoundedCorners>()->SetRadii(
      {0, 0, 0, static_cast<float>(roundAngle)});
}

std::vector<Ref<EmbededMoreGameScript>> EmbededMoreGameScript::GetAllVisibleScripts(Ref<Camera> camera) {
  return FullyVisible<EmbededMoreGameScript>(camera,
                                             [](const EmbededMoreGameScript& entry) { return !entry.isEmbedded; });
}

std::vector<Ref<MoreGameBigButton>> EmbededMoreGameScript::GetAllVisibleBigMoreGame(Ref<Camera> camera) {
  return FullyVisible<MoreGameBigButton>(camera, [](const MoreGameBigButton&) { return true; });
}

void EmbededMoreGameScript::Describe(Class<EmbededMoreGameScript>& c) {
  c.Field("isEmbedded", &EmbededMoreGameScript::isEmbedded, kSaved | kScript)
      .Field("MoreGameType", &EmbededMoreGameScript::moreGameType, kSaved | kScript)
      .Field("IsShowAdCornerMark", &EmbededMoreGameScript::IsShowAdCornerMark, kSaved | kScript)
      .Field("CornerSizeScale", &EmbededMoreGameScript::CornerSizeScale, kSaved | kScript)
      .Property("mRawImage", &EmbededMoreGameScript::mRawImage)
      .Static("GetAllVisibleScripts", &EmbededMoreGameScript::GetAllVisibleScripts)
      .Names({"camera"})
      .Defaults(Ref<Camera>())
      .Static("GetAllVisibleBigMoreGame", &EmbededMoreGameScript::GetAllVisibleBigMoreGame)
      .Names({"camera"})
      .Defaults(Ref<Camera>());
}

KILN_CLASS(EmbededMoreGameScript);
KILN_ENUM(MoreGameType, moregame_butt_main_entry, moregame_butt_game_own);

}  // namespace plumwick
