/*
 * Runs the more-games page from its first view to its close. OpenP1 puts the more-games button
 * over the page; on a tap, IsDataValid fills _banners and _tables from the promotion manager, and
 * OpenP2 slides the second view in and builds its items from those two lists. Close slides the
 * view out, fades the background and then calls mOnClickClose. Meanwhile OnUpdate follows the safe
 * area and turns the banner pager.
 */
#include "promotion/page/promote_ui_script.h"

#include "bridge/system_requests.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound_source.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/time.h"
#include "kiln/tween/tweens.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/graphic.h"
#include "promotion/manager/promote_manager.h"
#include "promotion/page/banner_item_script.h"

namespace plumwick {
namespace {

constexpr float kFadeSeconds = 0.4f;
constexpr float kSlideSeconds = 0.5f;

// Goes from the last child to the first, so that the indices still to visit hold even if a
// destroyed child leaves the list at once.
void DestroyChildren(kiln::UiRect& parent) {
  kiln::Transform& transform = parent.GetTransform();
  for (int i = transform.ChildCount() - 1; i >= 0; --i) transform.Child(i).Object().Destroy();
}

// The caller gives size and position, and the scale is set to 1, so that an item's layout does not
// hang on the values stored in its prefab. The result can be none, which the callers check before
// Setup.
template <class Item>
kiln::Ref<Item> Place(const kiln::SceneObject& original, kiln::UiRect& parent, const kiln::Vector2& size,
                      const kiln::Vector2& position) {
  const kiln::Ref<kiln::SceneObject> made = kiln::Instantiate(original, &parent.GetTransform());
  made->GetTransform().SetLocalScale(kiln::Vector3(1));
  kiln::UiRect& rect = kiln::UiRect::Of(*made);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return made->GetComponent<Item>();
}

}  // namespace

using namespace kiln;

// The set-up belongs to the first enable; isCreated_ makes later ones return at once.
void PromoteUIScript::OnEnable() {
  if (isCreated_) return;
  isCreated_ = true;
  if (const Ref<SceneObject> button = Resources::Load<SceneObject>("MoreGameButton")) {
    mMoreGameButtonPrefab = button->GetComponent<MoreGameButtonScript>();
  }
  if (const Ref<CanvasScaler> scaler = Object().GetComponent<CanvasScaler>()) {
    // A landscape screen of 1920 by 1080 gives 0, a portrait one of 1080 by 1920 gives 1, and a
    // square one gives 1 too.
    scaler->matchWidthOrHeight = Screen::Width() > Screen::Height() ? 0.0f : 1.0f;
  }
  if (bgPanel) bgPanel->Object().SetActive(false);
  if (Mask) Mask->Object().SetActive(false);
  if (close) {
    close->onClick.Clear();
    close->onClick.Add(this, [this] { StartRoutine(Close()); });
  }
  Transform& transform = GetTransform();
  // The safe area goes to the second child, so the order of the page's children matters. With
  // fewer than two, or with no UiRect on the second, the page destroys itself.
  Panel = transform.ChildCount() > 1 ? transform.Child(1).Object().GetComponent<UiRect>() : nullptr;
  if (!Panel) {
    LogError("Cannot apply safe area - no RectTransform found on {}", Object().Name());
    Object().Destroy();
    return;
  }
  Refresh();
}

void PromoteUIScript::OnUpdate() {
  Refresh();
  // The frame's time is added after this check, so a turn comes on the first frame that finds more
  // than kTurnSeconds gathered. The count also runs while there is no pager, when TurnBanner does
  // nothing.
  if (t > kTurnSeconds) {
    t = 0;
    TurnBanner();
  }
  t += Time::Delta();
}

void PromoteUIScript::TurnBanner() {
  if (!mPageView) return;
  // With no page there is nothing to turn to.
  const int pages = mPageView->TotalPage() + 1;
  if (pages <= 0) return;
  // The remainder leads from the last page back to the first: with TotalPage at 2 there are 3
  // pages, and page 2 goes to (2 + 1) % 3 = 0.
  mPageView->GotoPage((mPageView->CurrentPage() + 1) % pages, true);
}

Rect PromoteUIScript::GetSafeArea() const { return Screen::SafeArea(); }

// Called each frame, but it touches the anchors only on a change. LastSafeArea starts as all
// zeros, so the first real area counts as one.
void PromoteUIScript::Refresh() {
  const Rect area = GetSafeArea();
  if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void PromoteUIScript::ApplySafeArea(Rect area) {
  if (!Panel) return;
  // Stored as the screen gave it, before ConformX and ConformY alter the copy. Storing the altered
  // area could make Refresh see a change on every frame.
  LastSafeArea = area;
  const Vector2 screen(Screen::Width(), Screen::Height());
  if (!ConformX) {
    area.x = 0;
    area.width = screen.x;
  }
  if (!ConformY) {
    area.y = 0;
    area.height = screen.y;
  }
  // Anchors are fractions of the screen: on a height of 2000, an area with y 100 and height 1800
  // gives 0.05 and 0.95.
  Panel->SetAnchorMin(area.Min() / screen);
  Panel->SetAnchorMax(area.Max() / screen);
  LogInfo("New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}", Panel->Object().Name(),
          area.x, area.y, area.width, area.height, screen.x, screen.y);
}

// Does nothing while the button is already active. The button is made once, under P2's parent, and
// reused by later calls; when it cannot be made, the page stays as it is.
void PromoteUIScript::OpenP1(bool chinese, ModelGetter, ModelsGetter, ModelsGetter) {
  if (mMoreGameButton && mMoreGameButton->Object().IsActiveSelf()) return;
  isChinese = chinese;
  if (!mMoreGameButton && mMoreGameButtonPrefab && P2) {
    mMoreGameButton = Instantiate(*mMoreGameButtonPrefab, P2->GetTransform().Parent());
  }
  if (!mMoreGameButton) return;
  mMoreGameButton->Show();
  mMoreGameButton->GetTransform().SetLocalScale(Vector3(1));
  UiRect& rect = UiRect::Of(mMoreGameButton->Object());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  mMoreGameButton->Object().SetActive(true);
  mMoreGameButton->OnClick = {this, [this] {
                                if (IsDataValid()) {
                                  StartRoutine(OpenP2());
                                  mMoreGameButton->Object().SetActive(false);
                                } else {
                                  ZNUtils::OpenURL(mMoreGameButton->DefaultURL, false);
                                }
                              }};
  if (P2) P2->Object().SetActive(false);
  if (bgPanel) bgPanel->Object().SetActive(false);
}

// Unlike a tap on the first view's button, this does not refill the lists: the page shows what the
// last IsDataValid left in them. An empty callback keeps the one given before.
void PromoteUIScript::OnClickMoreGame(Action onClickClose) {
  StartRoutine(OpenP2());
  if (onClickClose) mOnClickClose = std::move(onClickClose);
}

void PromoteUIScript::CloseAll() {
  StartRoutine(Close());
  if (mMoreGameButton) mMoreGameButton->Hide();
}

// Besides answering, this refills the lists that CreateBanner and CreateTable read. Records whose
// picture is none are left out, so the lists can be shorter than the manager's. Without a manager
// it returns before clearing, and the old lists stay.
bool PromoteUIScript::IsDataValid() {
  const Ref<PromoteManager> manager = PromoteManager::Instance();
  if (!manager) return false;
  _banners.clear();
  _tables.clear();
  for (const std::shared_ptr<DisplayModel>& banner : manager->GetBanners()) {
    if (banner && banner->banner) _banners.push_back(banner);
  }
  for (const std::shared_ptr<DisplayModel>& row : manager->GetTables()) {
    if (row && row->icon) _tables.push_back(row);
  }
  return !_banners.empty() && !_tables.empty();
}

// Mask stays active from the start until both tweens have ended. The items are built only after
// that, and the background fade has to finish before the slide begins.
Routine PromoteUIScript::OpenP2() {
  if (Mask) Mask->Object().SetActive(true);
  if (P2) P2->Object().SetActive(false);
  if (bgPanel) {
    bgPanel->Object().SetActive(true);
    if (const Ref<Graphic> dim = bgPanel->Object().GetComponent<Graphic>()) {
      const TweenHandle fade = Tweens::Fade(*dim, 1, kFadeSeconds);
      co_await fade;
    }
  }
  if (P2) {
    P2->SetAnchoredPosition({0, kHiddenY});
    P2->Object().SetActive(true);
    const TweenHandle slide = Tweens::Slide(*P2, {0, 0}, kSlideSeconds)->Eased(Ease::kCubicOut);
    co_await slide;
  }
  if (Mask) Mask->Object().SetActive(false);
  // The order matters: CreateTable places the table below the banners by the bannerHeight set
  // here, and the root's height is the sum of both.
  CreateBanner();
  CreateTable();
  if (root && bannerRoot && tableRoot) {
    root->SetSize({root->Size().x, bannerRoot->Size().y + tableRoot->Size().y});
  }
  co_await NextFrame();
}

void PromoteUIScript::CreateBanner() {
  const Ref<SceneObject> original = Resources::Load<SceneObject>("BannerItem");
  if (!original || !P2 || !bannerRoot || !bannerView) return;
  const float width = P2->Size().x;
  // A width of 1080 gives a height of 400. Three banners then make bannerRoot 3240 wide, with
  // items at x 0, 1080 and 2160.
  bannerHeight = width / kBannerAspect;
  bannerRoot->SetSize({width * static_cast<float>(_banners.size()), bannerHeight});
  bannerView->SetSize({bannerView->Size().x, bannerHeight});
  mPageView = bannerView->Object().GetComponent<PromotePageView>();
  DestroyChildren(*bannerRoot);
  for (size_t i = 0; i < _banners.size(); ++i) {
    const Ref<BannerItemScript> item =
        Place<BannerItemScript>(*original, *bannerRoot, {width, bannerHeight}, {width * static_cast<float>(i), 0});
    if (item) item->Setup(_banners[i], static_cast<int>(i));
  }
}

void PromoteUIScript::CreateTable() {
  const Ref<SceneObject> original = Resources::Load<SceneObject>("TableItem");
  if (!original || !P2 || !tableRoot) return;
  const float width = P2->Size().x;
  tableRoot->SetSize({width, kRowHeight * static_cast<float>(_tables.size())});
  tableRoot->SetAnchoredPosition({0, -bannerHeight});
  // Rows of an earlier opening go first, or reopening the page would stack new ones over them. Row
  // i hangs at -100 * i, so the third sits at -200.
  DestroyChildren(*tableRoot);
  for (size_t i = 0; i < _tables.size(); ++i) {
    const Ref<TableItemScript> row =
        Place<TableItemScript>(*original, *tableRoot, {width, kRowHeight}, {0, -kRowHeight * static_cast<float>(i)});
    if (row) row->Setup(_tables[i], static_cast<int>(i));
  }
}

// Does not ask whether the second view is open, so CloseAll runs the same steps from the first
// view as well.
Routine PromoteUIScript::Close() {
  if (closeSound) Object().GetOrAddComponent<SoundSource>()->PlayOneShot(closeSound);
  if (Mask) Mask->Object().SetActive(true);
  if (P2) {
    const TweenHandle slide = Tweens::Slide(*P2, {0, kHiddenY}, kSlideSeconds)->Eased(Ease::kCubicIn);
    co_await slide;
    P2->Object().SetActive(false);
  }
  if (bgPanel) {
    if (const Ref<Graphic> dim = bgPanel->Object().GetComponent<Graphic>()) {
      const TweenHandle fade = Tweens::Fade(*dim, 0, kFadeSeconds);
      co_await fade;
    }
    bgPanel->Object().SetActive(false);
  }
  if (Mask) Mask->Object().SetActive(false);
  // Called after the view and its background have been made inactive, so the callback finds the
  // page already closed.
  mOnClickClose();
  Resources::ReleaseUnused();
  co_await NextFrame();
}

void PromoteUIScript::Describe(Class<PromoteUIScript>& c) {
  using S = PromoteUIScript;
  // Panel, LastSafeArea and bannerHeight carry no flags, unlike the fields set from outside,
  // because the page computes them as it runs. The empty defaults let a script call OpenP1 with
  // isChinese alone.
  c.Field("P2", &S::P2, kSaved | kScript)
      .Field("Mask", &S::Mask, kSaved | kScript)
      .Field("SafeArea", &S::SafeArea, kSaved | kScript)
      .Field("root", &S::root, kSaved | kScript)
      .Field("bannerRoot", &S::bannerRoot, kSaved | kScript)
      .Field("tableRoot", &S::tableRoot, kSaved | kScript)
      .Field("bannerView", &S::bannerView, kSaved | kScript)
      .Field("bgPanel", &S::bgPanel, kSaved | kScript)
      .Field("close", &S::close, kSaved | kScript)
      .Field("closeSound", &S::closeSound, kSaved | kScript)
      .Field("clickSound", &S::clickSound, kSaved | kScript)
      .StaticField("Sim", &State::Sim)
      .Field("Panel", &S::Panel)
      .Field("LastSafeArea", &S::LastSafeArea)
      .Field("ConformX", &S::ConformX, kSaved | kScript)
      .Field("ConformY", &S::ConformY, kSaved | kScript)
      .Field("bannerHeight", &S::bannerHeight)
      .Method("OpenP1", &S::OpenP1)
      .Names({"isChinese", "getTexAction", "getBanners", "getTables"})
      .Defaults(ModelGetter(), ModelsGetter(), ModelsGetter())
      .Method("OnClickMoreGame", &S::OnClickMoreGame)
      .Names({"onClickClose"})
      .Defaults(Action())
      .Method("CloseAll", &S::CloseAll)
      .Method("IsDataValid", &S::IsDataValid)
      .Method("Close", &S::Close)
      .Method("OpenInterstitial", &S::OpenInterstitial)
      .Property("MoreGameButton", &S::MoreGameButton)
      .Property("MoreGameButtonPrefab", &S::MoreGameButtonPrefab);
}

KILN_CLASS(PromoteUIScript);

}  // namespace plumwick
