/*
 * Runs a panel's life: setup, growing into view, and shrinking away until its object is destroyed.
 * Open and CloseToward each start a routine, and the mask is up while either animates. CloseToward
 * sets isClosing_, after which further calls to open or close do nothing.
 */
#include "panels/base/base_panel.h"

#include "input/events/event_trigger_listener.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_source.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
constexpr float kCloseShakeSeconds = 0.3f;
constexpr float kCloseShakeStrength = 1.1f;
constexpr int kCloseShakeVibrato = 2;
}  // namespace

void BasePanel::Open(kiln::Ref<kiln::Transform> target) {
  if (isClosing_) return;
  opening_ = StartRoutine(OpenRoutine(std::move(target)));
}

kiln::Routine BasePanel::OpenRoutine(kiln::Ref<kiln::Transform> target) {
  ChangeMask(true, false);
  // Scaled to nothing before the sound and the growth, so that the panel is not seen at full size
  // first.
  container->GetTransform().SetLocalScale({0, 0, 0});
  if (target) {
    kiln::UiRect& own = kiln::UiRect::Of(Object());
    own.GetTransform().SetPosition(target->Position());
    // Takes as long as the growth below, so waiting for the growth covers both.
    kiln::Tweens::Slide(own, kRestingPosition, kOpenSeconds);
  }
  // Runs before the panel has grown; OnOpenReady comes after the growth and the button actions,
  // with the mask still up.
  OnOpened();
  PlaySound("popup");
  const kiln::TweenHandle growing =
      kiln::Tweens::Scale(container->GetTransform(), {1, 1, 1}, kOpenSeconds)->Eased(kiln::Ease::kBackOut);
  co_await growing;
  co_await DoBtnActions();
  OnOpenReady();
  ChangeMask(false, false);
}

kiln::Routine BasePanel::DoBtnActions() { co_await kiln::NextFrame(); }

void BasePanel::Close() { CloseToward(mOrigin); }

void BasePanel::CloseToward(kiln::Ref<kiln::Transform> target) {
  if (isClosing_) return;
  isClosing_ = true;
  // A close while the panel still opens takes over from the opening.
  if (opening_) opening_->Stop();
  // The growth would otherwise go on writing the same scale that the closing shrinks.
  if (container) kiln::Tweens::Kill(&container->GetTransform());
  StartRoutine(CloseRoutine(std::move(target)));
}

kiln::Routine BasePanel::CloseRoutine(kiln::Ref<kiln::Transform> target) {
  PlaySound("popup");
  ChangeMask(true, false);
  kiln::Transform& body = container->GetTransform();
  if (target) kiln::Tweens::Move(body, target->Position(), kCloseSeconds);
  const kiln::TweenHandle shrinking = kiln::Tweens::Scale(body, {0, 0, 0}, kCloseSeconds);
  co_await shrinking;
  // Called before Destroy, so that listeners still find the panel's object.
  OnClosed();
  Object().Destroy();
}

void BasePanel::ChangeMask(bool isOpen, bool isShowLoading) {
  if (maskLayer) maskLayer->Object().SetActive(isOpen);
  if (maskLoadingLayer) maskLoadingLayer->Object().SetActive(isShowLoading);
}

void BasePanel::PlaySound(const std::string& clipName) {
  const kiln::Ref<kiln::SoundSource> source = Object().GetComponent<kiln::SoundSource>();
  // A sound that is playing is not cut off: after a click on the close button, "close" plays on
  // and the "popup" of CloseRoutine is skipped.
  if (!source || source->IsPlaying()) return;
  // If the load below finds nothing, the source is left empty instead of holding the previous
  // clip.
  source->SetClip(nullptr);
  const std::shared_ptr<kiln::SoundClip> clip = kiln::Resources::Load<kiln::SoundClip>(clipName);
  if (!clip) return;
  source->SetClip(clip);
  source->SetVolume(1);
  source->SetLoop(false);
  source->Play();
}

kiln::Routine BasePanel::SetupRoutine() {
  if (closeBtn) {
    const kiln::Ref<EventTriggerListener> listener = EventTriggerListener::Get(&closeBtn->Object());
    // Keeps a repeated setup from closing twice per click, but also drops listeners that others
    // added before.
    listener->OnKilnClick->RemoveAllListeners();
    listener->OnKilnClick->AddListener({this, [this] { OnCloseButton(); }});
  }
  co_await kiln::NextFrame();
}

void BasePanel::OnCloseButton() {
  // Checked here as well as in CloseToward, so that a second click neither sounds nor shakes the
  // button.
  if (isClosing_) return;
  PlaySound("close");
  kiln::Tweens::Kill(&closeBtn->GetTransform());
  kiln::Tweens::ShakeScale(closeBtn->GetTransform(), kCloseShakeStrength, kCloseShakeSeconds, kCloseShakeVibrato, 0);
  CloseToward(mOrigin);
}

void BasePanel::Describe(kiln::Class<BasePanel>& c) {
  c.Field("container", &BasePanel::container, kSaved)
      .Field("maskLayer", &BasePanel::maskLayer, kSaved)
      .Field("maskLoadingLayer", &BasePanel::maskLoadingLayer, kSaved)
      .Field("closeBtn", &BasePanel::closeBtn, kSaved)
      .Field("OnOpened", &BasePanel::OnOpened, 0)
      .Field("OnClosed", &BasePanel::OnClosed, 0)
      .Field("mOrigin", &BasePanel::mOrigin, 0)
      .Method("Close", &BasePanel::Close, kScript);
}

KILN_CLASS(BasePanel);

}  // namespace plumwick
