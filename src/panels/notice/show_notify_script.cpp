/*
 * Fills a notice with three pictures and a go button, and opens it. Show assigns the textures, has
 * FitPicture size each place, and shrinks the button to nothing before Open. SetupRoutine writes
 * the button's label, and DoBtnActions grows the button and leaves it pulsing. The button is
 * reached through btnTran, which Show sets, so Show has to come before DoBtnActions.
 */
#include "panels/notice/show_notify_script.h"

#include "core/gameplay/picture_helpers.h"
#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "kiln/tween/tweens.h"
#include "panels/base/panel_show.h"

namespace plumwick {

namespace {

/// Gives the picture its texture's proportions, as large as fits in the room that the template gave it. A picture
/// stretched over its parent, as one in a frame, takes the parent with it.
/// Without a picture, the place is hidden rather than shown as a blank.
void FitPicture(kiln::RawImage& picture) {
  kiln::UiRect& rect = picture.GetRect();
  // Anchors that differ tie the picture's size to its parent's, so the parent is the one to
  // resize.
  const bool isFramed = rect.AnchorMin() != rect.AnchorMax() && picture.GetTransform().Parent();
  kiln::UiRect& sized = isFramed ? kiln::UiRect::Of(picture.GetTransform().Parent()->Object()) : rect;
  // Set both ways, so a place hidden for want of a texture comes back when a later one has it. For
  // a framed picture the frame is hidden too.
  sized.Object().SetActive(picture.texture != nullptr);
  if (!picture.texture) return;
  // What the frame adds around the picture, read before the resize. A frame of 220 by 120 around
  // 200 by 100 has a border of 20 by 20; a square texture then fits as 100 by 100 and the frame
  // becomes 120 by 120. Without a frame the border is 0.
  const kiln::Vector2 border = sized.Size() - rect.Size();
  const kiln::Vector2 room = rect.Size();
  sized.SetSize(Extensions::BestFit(*picture.texture, room.x, room.y).Size() + border);
}

}  // namespace

void ShowNotifyScript::Show(std::shared_ptr<kiln::Texture> mainTex, std::shared_ptr<kiln::Texture> titleTex,
                            std::shared_ptr<kiln::Texture> infoTex, kiln::Action onClickGo,
                            kiln::Ref<kiln::Transform> tran) {
  mainImage->texture = std::move(mainTex);
  title->texture = std::move(titleTex);
  info->texture = std::move(infoTex);
  // Runs after the textures are assigned, because FitPicture measures and hides by them.
  for (kiln::RawImage* picture : {mainImage.Get(), title.Get(), info.Get()}) FitPicture(*picture);
  // The button is the parent of its label, so scaling it carries the text along.
  btnTran = btnText->GetTransform().Parent();
  btnTran->SetLocalScale(kiln::Vector3(0));
  // Without a function the button gets no click handler here. The handler only calls onClickGo;
  // closing the panel is not part of it.
  if (onClickGo)
    Extensions::OnUpClick(
        &btnTran->Object(),
        {this, [onClickGo](kiln::Ref<kiln::SceneObject>, std::shared_ptr<kiln::PointerEvent>) { onClickGo(); }});
  mOrigin = tran;
  Open(tran);
}

kiln::Routine ShowNotifyScript::SetupRoutine() {
  btnText->text = I18N::Get("GO_NOW");
  btnText->font = I18N::Font(true);
  co_await BasePanel::SetupRoutine();
}

kiln::Routine ShowNotifyScript::DoBtnActions() {
  const kiln::TweenHandle growing = kiln::Tweens::Scale(*btnTran, kiln::Vector3(1), 0.3f)->Eased(kiln::Ease::kBackOut);
  // Waits for full size, so that the two tweens do not drive the same scale at once.
  co_await growing;
  // Swings between 1 and 1.1, one second each way, without end; it is not awaited, so the routine
  // can finish.
  kiln::Tweens::Scale(*btnTran, kiln::Vector3(1.1f), 1)->Eased(kiln::Ease::kSineInOut)->Yoyo(kiln::Tween::kForever);
}

void ShowNotifyScript::Describe(kiln::Class<ShowNotifyScript>& c) {
  using T = ShowNotifyScript;
  // btnTran is not registered, as Show derives it from btnText.
  c.Base<BasePanel>()
      .Field("title", &T::title, kSaved)
      .Field("info", &T::info, kSaved)
      .Field("btnText", &T::btnText, kSaved)
      .Field("mainImage", &T::mainImage, kSaved);
}

KILN_CLASS(ShowNotifyScript);

kiln::Ref<ShowNotifyScript> ShowNotifyManager::Show(std::shared_ptr<kiln::Texture> mainTex,
                                                    std::shared_ptr<kiln::Texture> title,
                                                    std::shared_ptr<kiln::Texture> info, kiln::Action onClickGo,
                                                    kiln::Ref<kiln::Canvas> renderCanvas,
                                                    kiln::Ref<kiln::Transform> tran) {
  // The layout follows PanelShow's own answer on orientation, so callers do not pass one.
  const kiln::Ref<ShowNotifyScript> panel = PanelShow::Instantiate<ShowNotifyScript>(
      PanelShow::IsLandscape() ? "ShowNotifyL" : "ShowNotifyP", PanelShow::CanvasOr(renderCanvas));
  panel->Show(std::move(mainTex), std::move(title), std::move(info), std::move(onClickGo), tran);
  return panel;
}

KILN_NAMESPACE(ShowNotifyManager, [](kiln::Namespace& c) {
  // Only renderCanvas and tran may be left out; the pictures and the function have no defaults.
  c.Summary("Opens a notice of three pictures and a go button that calls the function it is given")
      .Static("Show", &ShowNotifyManager::Show)
      .Names({"mainTex", "title", "info", "onClickGo", "renderCanvas", "tran"})
      .Defaults(kiln::Value(), kiln::Value());
});

}  // namespace plumwick
