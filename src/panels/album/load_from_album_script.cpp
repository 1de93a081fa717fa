/*
 * Offers two buttons and passes a click on either to the caller's action. The manager's Show
 * creates the panel and hands it the actions, while SetupRoutine writes the labels and connects
 * the buttons. A click does not close the panel, so further clicks call the action again until
 * someone closes it.
 */
#include "panels/album/load_from_album_script.h"

#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "panels/base/panel_show.h"

namespace plumwick {

void LoadFromAlbumScript::Show(kiln::Action onClickLoad, kiln::Action onClickTake,
                               kiln::Callback<std::shared_ptr<kiln::Texture>()> onFinished,
                               kiln::Ref<kiln::Transform> tran) {
  // Close and the close button shrink the panel toward this transform; with none, it shrinks where
  // it is.
  mOrigin = tran;
  mOnClickLoad = std::move(onClickLoad);
  mOnClickTake = std::move(onClickTake);
  mOnFinished = std::move(onFinished);
}

void LoadFromAlbumScript::SetBtnText() {
  const bool isChinese = I18N::isChinese();
  loadText->text = I18N::Get("LOAD_FROM_ALBUM");
  takeText->text = I18N::Get("TAKE_PHOTO");
  for (const kiln::Ref<kiln::Text>& label : {loadText, takeText}) {
    label->font = I18N::Font(true);
    label->alignment = isChinese ? kiln::TextAlignment::kCenter : kiln::TextAlignment::kLeft;
    // Only Chinese sets a size and a place. For other languages the label keeps those it has, so
    // calling this again after a change of language renews just the text, font and alignment.
    if (isChinese) {
      label->fontSize = kChineseFontSize;
      label->GetRect().SetAnchoredPosition(kChineseLabelPlace);
    }
  }
}

kiln::Routine LoadFromAlbumScript::SetupRoutine() {
  SetBtnText();
  Extensions::OnUpClick(&loadBtn->Object(),
                        {this, [this](kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>) {
                           // The panel still exists while its closing animation runs, so clicks
                           // are dropped from then on. The action is read at the click, not here,
                           // so Show may store it before or after this setup.
                           if (!IsClosing()) mOnClickLoad();
                         }});
  Extensions::OnUpClick(&takeBtn->Object(),
                        {this, [this](kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>) {
                           if (!IsClosing()) mOnClickTake();
                         }});
  // Connects the close button and waits a frame, by which time the labels and both buttons are
  // ready.
  co_await BasePanel::SetupRoutine();
}

void LoadFromAlbumScript::Describe(kiln::Class<LoadFromAlbumScript>& c) {
  using T = LoadFromAlbumScript;
  c.Base<BasePanel>()
      .Field("loadText", &T::loadText, kSaved)
      .Field("takeText", &T::takeText, kSaved)
      .Field("loadBtn", &T::loadBtn, kSaved)
      .Field("takeBtn", &T::takeBtn, kSaved);
}

KILN_CLASS(LoadFromAlbumScript);

kiln::Ref<LoadFromAlbumScript> LoadFromAlbumManager::Show(kiln::Action onClickLoad, kiln::Action onClickTake,
                                                          kiln::Callback<std::shared_ptr<kiln::Texture>()> onFinish,
                                                          kiln::Ref<kiln::Canvas> renderCanvas,
                                                          kiln::Ref<kiln::Transform> tran) {
  const kiln::Ref<LoadFromAlbumScript> panel =
      PanelShow::Instantiate<LoadFromAlbumScript>("LoadFromAlbumP", PanelShow::CanvasOr(renderCanvas), {0, 20, 0});
  panel->Show(std::move(onClickLoad), std::move(onClickTake), std::move(onFinish), tran);
  return panel;
}

KILN_NAMESPACE(LoadFromAlbumManager, [](kiln::Namespace& c) {
  // The two defaults stand for the last two names, renderCanvas and tran, as in the C++
  // declaration.
  c.Summary("Opens the choice of a photo from the album or a new one; the caller does the work and closes the panel")
      .Static("Show", &LoadFromAlbumManager::Show)
      .Names({"onClickLoad", "onClickTake", "onFinish", "renderCanvas", "tran"})
      .Defaults(kiln::Value(), kiln::Value());
});

}  // namespace plumwick
