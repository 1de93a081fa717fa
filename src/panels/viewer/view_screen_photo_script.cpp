/*
 * Shows a picture in a panel and tracks a daily share. Show stores the picture and the callbacks,
 * sizes the photo, decides on the gift bubble and opens the panel; SetupRoutine connects the
 * buttons and the return to the foreground. Two preferences link the parts: the share button
 * stores the day of the share, which hides the bubble for the rest of that day, and the done flag
 * keeps OnForeground from reporting more than once until Show resets it on another day.
 */
#include "panels/viewer/view_screen_photo_script.h"

#include <algorithm>

#include "core/g.h"
#include "host/app/zn_application.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/system/preferences.h"
#include "panels/base/panel_show.h"

namespace plumwick {

void ViewScreenPhotoScript::Show(std::shared_ptr<kiln::Texture> showingPhoto, std::shared_ptr<kiln::Texture> bubleGift,
                                 PhotoCallback onShowClicked, PhotoCallback onSaveClicked, PhotoCallback onShareClicked,
                                 kiln::Action onShareFinished, kiln::Ref<kiln::Transform> tran) {
  mOnShowClicked = std::move(onShowClicked);
  mOnSaveClicked = std::move(onSaveClicked);
  mOnShareClicked = std::move(onShareClicked);
  mOnShareFinished = std::move(onShareFinished);
  mOrigin = tran;
  mShowingPhoto = showingPhoto;
  photo->texture = showingPhoto;
  // A missing or zero-sized picture skips the sizing, which would otherwise divide by a scale of
  // 0; the template's own scale and size then remain.
  if (showingPhoto && showingPhoto->Width() > 0 && showingPhoto->Height() > 0) {
    const float w = static_cast<float>(showingPhoto->Width()), h = static_cast<float>(showingPhoto->Height());
    // The shorter side sets the scale: for 1200 x 1600 it is 1200 / 800 = 1.5. The photo's rect
    // becomes 816 / 1.5 = 544 by 1088 / 1.5 = 725.3 units, so the shorter side is 544 for any
    // picture and the aspect ratio is kept.
    const float scale = std::min(w, h) / kPhotoUnits;
    container->GetTransform().SetLocalScale(kiln::Vector3(scale));
    photo->GetRect().SetSizeDelta(kiln::Vector2(w * kPhotoShare, h * kPhotoShare) / scale);
  }
  // No share button press has been stored for today, so the bubble appears.
  if (kiln::Preferences::GetString(SHARE_DATE_KEY, "") != G::GetDateString()) {
    bubble->Object().SetActive(true);
    if (bubble->GetTransform().ChildCount() > 0)
      if (const kiln::Ref<kiln::RawImage> gift =
              bubble->GetTransform().Child(0).Object().GetComponent<kiln::RawImage>()) {
        gift->texture = std::move(bubleGift);
        // Comes after the texture is set, because the native size is taken from it.
        gift->SetNativeSize();
      }
    // Allows one new report by OnForeground. On a day that already has a share the flag is left
    // alone, so reopening the viewer does not report again.
    kiln::Preferences::SetInt(SHARE_DONE_KEY, 0);
  } else {
    bubble->Object().SetActive(false);
  }
  Open(tran);
}

kiln::Routine ViewScreenPhotoScript::SetupRoutine() {
  if (const kiln::Ref<ZNApplication> app = ZNApplication::AppInstance()) {
    // Removing first avoids a second registration should the setup run again.
    app->onApplicationDidEnterBackground.Remove(kiln::Owner(this));
    app->onApplicationWillEnterForeground.Remove(kiln::Owner(this));
    app->onApplicationDidEnterBackground.Add(this, [] {});
    app->onApplicationWillEnterForeground.Add(this, [this] { OnForeground(); });
  }
  // The buttons read mShowingPhoto when pressed, so they hand over the picture of the latest Show.
  showBtn->Set(nullptr, "SHOW_NAME", {this, [this] { mOnShowClicked(mShowingPhoto); }});
  saveBtn->Set(nullptr, "SAVE_PHOTO", {this, [this] { mOnSaveClicked(mShowingPhoto); }});
  shareBtn->Set(nullptr, "SHARE_PHOTO", {this, [this] {
                                           // Stored on the press, before the callback runs, so the
                                           // bubble stays away today whatever becomes of the
                                           // share.
                                           kiln::Preferences::SetString(SHARE_DATE_KEY, G::GetDateString());
                                           mOnShareClicked(mShowingPhoto);
                                         }});
  co_await BasePanel::SetupRoutine();
}

// With the flag at 1, or without a callback, nothing changes, not even isShared. Otherwise the
// flag is saved before the callback, so a further return to the foreground does not repeat it.
void ViewScreenPhotoScript::OnForeground() {
  if (kiln::Preferences::GetInt(SHARE_DONE_KEY, 0) == 1 || !mOnShareFinished) return;
  isShared = true;
  kiln::Preferences::SetInt(SHARE_DONE_KEY, 1);
  mOnShareFinished();
}

void ViewScreenPhotoScript::OnTeardown() {
  // The foreground listener captures this, so it must not outlast the panel.
  if (const kiln::Ref<ZNApplication> app = ZNApplication::AppInstance()) {
    app->onApplicationDidEnterBackground.Remove(kiln::Owner(this));
    app->onApplicationWillEnterForeground.Remove(kiln::Owner(this));
  }
}

void ViewScreenPhotoScript::Describe(kiln::Class<ViewScreenPhotoScript>& c) {
  using T = ViewScreenPhotoScript;
  c.Base<BasePanel>()
      .Field("photo", &T::photo, kSaved)
      .Field("showBtn", &T::showBtn, kSaved)
      .Field("saveBtn", &T::saveBtn, kSaved)
      .Field("shareBtn", &T::shareBtn, kSaved)
      .Field("bubble", &T::bubble, kSaved)
      .Field("isShared", &T::isShared, 0);
}

KILN_CLASS(ViewScreenPhotoScript);

kiln::Ref<ViewScreenPhotoScript> ViewScreenPhotoManager::Show(
    std::shared_ptr<kiln::Texture> showingPhoto, std::shared_ptr<kiln::Texture> bubleGift,
    ViewScreenPhotoScript::PhotoCallback onShowClicked, ViewScreenPhotoScript::PhotoCallback onSaveClicked,
    ViewScreenPhotoScript::PhotoCallback onShareClicked, kiln::Action onShareFinished,
    kiln::Ref<kiln::Canvas> renderCanvas, kiln::Ref<kiln::Transform> tran) {
  // Only the orientation chooses the template, and it is read once, on opening.
  const kiln::Ref<ViewScreenPhotoScript> panel = PanelShow::Instantiate<ViewScreenPhotoScript>(
      PanelShow::IsLandscape() ? "ViewScreenPhotoL" : "ViewScreenPhotoP", PanelShow::CanvasOr(renderCanvas));
  panel->Show(std::move(showingPhoto), std::move(bubleGift), std::move(onShowClicked), std::move(onSaveClicked),
              std::move(onShareClicked), std::move(onShareFinished), tran);
  return panel;
}

KILN_NAMESPACE(ViewScreenPhotoManager, [](kiln::Namespace& c) {
  c.Summary("Opens the viewer of a screenshot, whose show, save and share buttons call the functions it is given")
      .Static("Show", &ViewScreenPhotoManager::Show)
      .Names({"showingPhoto", "bubleGift", "onShowClicked", "onSaveClicked", "onShareClicked", "onShareFinished",
              "renderCanvas", "tran"})
      .Defaults(kiln::Value(), kiln::Value());
});

}  // namespace plumwick
