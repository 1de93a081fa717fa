/*
 * Plays the cached video, runs the countdown and ends the page through one of its owner's actions.
 * SetData opens the video and stores the actions, and OnFirstFrame starts the clock and wires the
 * taps. OnUpdate then waits for a duration and counts down from it. Finish, Fail and the skip
 * button each check and set hasEnded_, so the page ends once, whichever comes first.
 */
#include "promotion/panels/video_play_panel.h"

#include "core/g.h"
#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "kiln/system/time.h"
#include "promotion/manager/video_cache.h"
#include "promotion/panels/interstitial_replies.h"
#include "promotion/panels/promotion_pictures.h"

namespace plumwick {

using namespace kiln;

Ref<MediaPlayer> VideoPlayPanel::Player() const { return video ? video->Player() : nullptr; }

void VideoPlayPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model, Action finished, Action skip,
                             Action play) {
  if (!model) return;
  model_ = model;
  if (const Ref<MediaPlayer> player = Player()) {
    // Subscribed before Open, so that an error or the first frame that follows from opening isn't
    // missed.
    player->onEvent.Add(this, [this](MediaEvent event, MediaError error) {
      if (error != MediaError::kNone) Fail(NameOf(error));
      // Black until there is a picture, which the colour would otherwise darken.
      if (event == MediaEvent::kFirstFrameReady && video) video->color = Color::White();
    });
    // A video that isn't in the cache is not opened here. If the duration then stays zero,
    // OnUpdate fails the page after its longest wait.
    if (PromoteVideoCache::IsCached(model->videoUrl)) {
      videoUrl = PromoteVideoCache::GetVideoShortLocalPath(model->videoUrl);
      player->Open(MediaLocation::kPersistentData, videoUrl);
    }
  }
  if (gameName) gameName->text = model->gameName;
  if (gameDesc) gameDesc->text = model->gameDesc;
  if (gameIcon) ShowCachedPicture(*gameIcon, model->gameIconUrl);
  onVideoFinished = std::move(finished);
  onClickSkip = std::move(skip);
  onClickPlay = std::move(play);
  InterstitialReplies::Report(*model, G::AD_ACTION_SHOW);
  videoSkipDelay = model->videoSkipDelay;
  // Set last: until then OnUpdate neither counts down, shows the skip button nor gives up on the
  // duration.
  isInited = true;
}

void VideoPlayPanel::OnFirstFrame() {
  // The countdown and the wait for a duration both run from this moment, not from SetData or from
  // the first picture.
  startTime = static_cast<float>(Time::Unscaled());
  // A placeholder that stands until OnUpdate knows the real duration.
  if (timeText) timeText->text = kCountdownStart;
  if (skipText) skipText->text = I18N::Get("SKIP");
  if (playText) playText->text = I18N::Get("TAP_TO_PLAY");
  if (soundBtnMark) soundBtnMark->Object().SetActive(false);
  // These taps open the promoted app but leave hasEnded_ alone, so the countdown goes on behind
  // it.
  for (const Ref<Graphic>& area : {blockBtn, Ref<Graphic>(video)}) {
    if (!area) continue;
    Extensions::OnUpClick(&area->Object(),
                          {this,
                           [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
                             if (model_) InterstitialReplies::Report(*model_, G::AD_ACTION_CLICK);
                             onClickPlay();
                           }},
                          false);
  }
  if (skipBtn) {
    // Hidden until OnUpdate finds that the model allows skipping and the delay has passed.
    skipBtn->Object().SetActive(false);
    Extensions::OnUpClick(&skipBtn->Object(), {this, [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
                                                 if (hasEnded_) return;
                                                 hasEnded_ = true;
                                                 onClickSkip();
                                               }});
  }
  if (soundBtn) {
    Extensions::OnUpClick(&soundBtn->Object(), {this, [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
                                                  if (!soundBtnMark) return;
                                                  // The mark's visibility is the mute state itself. It
                                                  // starts hidden with the sound on, so the first tap
                                                  // shows it and mutes the player, and the next one
                                                  // undoes both. Without a mark there is no state to
                                                  // toggle, and the tap does nothing.
                                                  const bool isMuted = !soundBtnMark->Object().IsActiveSelf();
                                                  soundBtnMark->Object().SetActive(isMuted);
                                                  if (const Ref<MediaPlayer> player = Player()) {
                                                    player->SetMuted(isMuted);
                                                  }
                                                }});
  }
}

void VideoPlayPanel::OnUpdate() {
  if (hasEnded_) return;
  const float now = static_cast<float>(Time::Unscaled());
  // The limit is the smallest normal positive float, so this asks whether the duration is still
  // zero. Once the player has given one, it is kept and not asked for again.
  if (std::abs(duration) < std::numeric_limits<float>::min()) {
    const Ref<MediaPlayer> player = Player();
    if (player) duration = static_cast<float>(player->DurationMs() / 1000);
  }
  if (std::abs(duration) < std::numeric_limits<float>::min()) {
    // The wait is limited only after SetData has run; before that the page stays as it is.
    if (isInited && now - startTime > kLongestWaitForDuration) Fail("no duration");
    return;
  }
  if (!isInited) return;
  t = now - startTime;
  // The text is cut to whole seconds: with a duration of 15 and t at 4.3, the 10.7 seconds left
  // show as "10". At t = 15 exactly it shows "0", and the first update past that finishes the
  // page. This follows the clock, not the playback position.
  if (duration >= t) {
    if (timeText) timeText->text = std::to_string(static_cast<int>(duration - t));
  } else {
    if (timeText) timeText->text = "0";
    Finish();
    return;
  }
  if (model_ && model_->isShowSkip && t >= videoSkipDelay && skipBtn) skipBtn->Object().SetActive(true);
}

void VideoPlayPanel::Finish() {
  if (hasEnded_) return;
  // Set before the action runs, so that nothing the action sets off can end the page a second
  // time.
  hasEnded_ = true;
  onVideoFinished();
}

void VideoPlayPanel::Fail(const std::string& why) {
  if (hasEnded_) return;
  hasEnded_ = true;
  // The failure reply goes out before the skip action. Under InterstitialVideoPanel that action
  // feeds the closing reply, so the bridge gets 121 and then 120.
  InterstitialReplies::Feed(InterstitialReplies::kFailed);
  onClickSkip();
  LogError("Video Play Error===>{}", why);
}

void VideoPlayPanel::Describe(Class<VideoPlayPanel>& c) {
  using P = VideoPlayPanel;
  c.Field("video", &P::video, kSaved | kScript)
      .Field("timeBtn", &P::timeBtn, kSaved | kScript)
      .Field("timeText", &P::timeText, kSaved | kScript)
      .Field("soundBtn", &P::soundBtn, kSaved | kScript)
      .Field("soundBtnMark", &P::soundBtnMark, kSaved | kScript)
      .Field("skipBtn", &P::skipBtn, kSaved | kScript)
      .Field("skipText", &P::skipText, kSaved | kScript)
      .Field("blockBtn", &P::blockBtn, kSaved | kScript)
      .Field("gameIcon", &P::gameIcon, kSaved | kScript)
      .Field("gameName", &P::gameName, kSaved | kScript)
      .Field("gameDesc", &P::gameDesc, kSaved | kScript)
      .Field("playBtn", &P::playBtn, kSaved | kScript)
      .Field("playText", &P::playText, kSaved | kScript)
      .Field("duration", &P::duration)
      .Field("startTime", &P::startTime)
      .Field("t", &P::t)
      .Field("videoUrl", &P::videoUrl)
      .Field("videoSkipDelay", &P::videoSkipDelay)
      .Field("isInited", &P::isInited)
      .Field("onVideoFinished", &P::onVideoFinished)
      .Field("onClickSkip", &P::onClickSkip)
      .Field("onClickPlay", &P::onClickPlay)
      .Method("SetData", &P::SetData)
      .Names({"model", "onVideoFinished", "onClickSkip", "onClickPlay"});
}

KILN_CLASS(VideoPlayPanel);

}  // namespace plumwick
