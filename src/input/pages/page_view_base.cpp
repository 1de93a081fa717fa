/*
 * Turns a scroll view into pages that are dragged or flicked one at a time. A drag moves the
 * content through the base class; on release, OnEndDrag chooses between TurnByFlick and
 * TurnByDistance, and a turn reaches GotoPage, which sets the target m_end. OnLateUpdate then
 * eases the content to that target. m_drag says who moves the content, the finger or the easing,
 * and _enableUpdate whether any easing is left to do.
 */
#include "input/pages/page_view_base.h"

#include "kiln/input/input.h"
#include "kiln/ui/graphic.h"

namespace plumwick {
namespace {

/// A flick moves farther than this many pixels in less than kFlickSeconds.
constexpr float kFlickPixels = 50;
constexpr double kFlickSeconds = 0.2;

/// A release this far from its press, along the axis, says which way a flick went.
constexpr float kFlickDirection = 0.5f;

/// Within this of its page, the content is placed on it.
constexpr float kArrived = 1;

bool ManyTouches() { return kiln::Input::Touches().size() > 1; }

}  // namespace

// Missing content counts as no pages, which lets Init and GotoPage return before they use the
// content.
int PageViewBase::ChildPages() const { return content ? content->GetTransform().ChildCount() : 0; }

kiln::Ref<PageViewBase> PageViewBase::Init(kiln::Ref<kiln::SceneObject> /*page*/) {
  if (ChildPages() == 0) return this;
  // The pivot goes to the edge where the pages begin, the left one for a row and the top one for a
  // column. Horizontal wins when both are set.
  if (horizontal) {
    content->SetPivot({0, 0.5f});
  } else if (vertical) {
    content->SetPivot({0.5f, 1});
  }
  CountPages();
  if (pageIndicator) {
    pageIndicator->SetIPage(this);
    // TotalPage is the index of the last page, as the range check in GotoPage shows, so the number
    // of dots is one more: a last index of 4 needs 5 dots.
    pageIndicator->Build(TotalPage() + 1);
  }
  return this;
}

void PageViewBase::Rebuild(kiln::LayoutStage stage) {
  // Other stages are dropped without reaching the base class. Init follows the base's rebuild and,
  // with autoInit, runs again at each post-layout pass, so its steps have to bear repeating.
  if (stage != kiln::LayoutStage::kPostLayout) return;
  ScrollView::Rebuild(stage);
  if (autoInit) Init(nullptr);
}

// An object with no graphic, or with one that ignores raycasts, refuses drags; switching
// raycastTarget off is thus a way to lock the pages.
bool PageViewBase::TakesPointer() const {
  const kiln::Ref<kiln::Graphic> graphic = Object().GetComponent<kiln::Graphic>();
  return graphic && graphic->raycastTarget;
}

void PageViewBase::OnBeginDrag(kiln::PointerEvent& event) {
  if (ManyTouches() || !TakesPointer() || event.button != kiln::PointerButton::kPrimary) return;
  // _enableUpdate is set already here, so that after a release that turns no page the easing still
  // runs and brings the content back to m_end.
  m_drag = _enableUpdate = m_isIn = true;
  m_contentPos = content ? content->AnchoredPosition() : kiln::Vector2();
  m_dragTime = kiln::Time::Real();
  ScrollView::OnBeginDrag(event);
}

void PageViewBase::OnDrag(kiln::PointerEvent& event) {
  if (ManyTouches() || (!dragEnableOutSide && !m_isIn)) return;
  // Kept so that OnFocus can finish the drag with the last known pointer position if the
  // application loses focus.
  m_dragEventData = event.Shared();
  if (TakesPointer()) ScrollView::OnDrag(event);
}

void PageViewBase::OnEndDrag(kiln::PointerEvent& event) {
  // m_drag lets a drag end once: a release that arrives after OnFocus has ended it, or after
  // GotoPage has cleared the flag, turns nothing.
  if (!TakesPointer() || event.button != kiln::PointerButton::kPrimary || !m_drag) return;
  m_drag = false;
  ScrollView::OnEndDrag(event);
  const int axis = horizontal ? 0 : 1;
  const float travelled = event.pressPosition[axis] - event.position[axis];
  // Both limits must hold: 80 pixels in 0.1 seconds is a flick, but the same 80 pixels in 0.3
  // seconds is judged by distance.
  const bool isFlick = std::abs(travelled) > kFlickPixels && kiln::Time::Real() - m_dragTime < kFlickSeconds;
  if (isFlick) {
    TurnByFlick(event);
  } else {
    TurnByDistance();
  }
}

// Moving right uncovers the page before, moving left the one after. In a column the pages run
// downward, so moving up leads to the next.
void PageViewBase::TurnByFlick(const kiln::PointerEvent& event) {
  const kiln::Vector2 moved = event.position - event.pressPosition;
  if (horizontal) {
    if (moved.x >= kFlickDirection) {
      PrevPage();
    } else if (moved.x <= -kFlickDirection) {
      NextPage();
    }
  } else if (vertical) {
    if (moved.y >= kFlickDirection) {
      NextPage();
    } else if (moved.y <= -kFlickDirection) {
      PrevPage();
    }
  }
}

void PageViewBase::TurnByDistance() {
  if (!content) return;
  const kiln::Vector2 moved = content->AnchoredPosition() - m_contentPos;
  // The content must have moved by more than half the viewport: with a width of 800, 401 pixels
  // turn the page and 400 do not.
  const kiln::Vector2 half = Viewport().Size() / 2.0f;
  if (horizontal) {
    if (moved.x > half.x) {
      PrevPage();
    } else if (moved.x < -half.x) {
      NextPage();
    }
  } else if (vertical) {
    if (moved.y > half.y) {
      NextPage();
    } else if (moved.y < -half.y) {
      PrevPage();
    }
  }
}

void PageViewBase::NextPage() {
  if (HasNextPage()) GotoPage(m_currentPage + 1, true);
}

void PageViewBase::PrevPage() {
  if (HasPrevPage()) GotoPage(m_currentPage - 1, true);
}

void PageViewBase::GotoPage(int pageIndex, bool anim) {
  // Cleared before the checks, so even a request that is turned down ends the drag.
  m_drag = false;
  // The index must fit both the counted pages and the children that exist now, because the child
  // is fetched by that index below. Asking for the current page raises no event.
  if (pageIndex == m_currentPage || pageIndex < 0 || pageIndex > TotalPage() || pageIndex >= ChildPages()) return;
  m_currentPage = pageIndex;
  // The content moves opposite to the page's own offset: a page at x 800 is shown by putting the
  // content at -800.
  m_end = -kiln::UiRect::Of(content->GetTransform().Child(pageIndex).Object()).AnchoredPosition();
  _enableUpdate = true;
  // Listeners already see the new current page, but the content has not moved yet.
  onPageChange->Invoke();
  if (pageIndicator) pageIndicator->ShowPage(pageIndex);
  // Without animation the content jumps to its place and the easing is switched off, so
  // onScrollOver is not raised for this turn.
  if (!anim) {
    _enableUpdate = false;
    SetContentPosition(m_end);
  }
}

void PageViewBase::OnLateUpdate() {
  // The base class updates the content only while it is dragged; afterwards its own movement would
  // compete with the easing below.
  if (m_drag) {
    ScrollView::OnLateUpdate();
    return;
  }
  if (!_enableUpdate || !content || !(horizontal || vertical)) return;
  const kiln::Vector2 position = content->AnchoredPosition();
  const int axis = horizontal ? 0 : 1;
  if (std::abs(position[axis] - m_end[axis]) > kArrived) {
    // Each frame covers the share pageDamp of what is left: with 0.1 and 800 pixels to go, 80 and
    // then 72. The step does not depend on the frame's duration, so a higher frame rate arrives
    // sooner.
    content->SetAnchoredPosition(glm::mix(position, m_end, pageDamp));
  } else {
    content->SetAnchoredPosition(m_end);
    _enableUpdate = false;
    // Raised once per arrival, as _enableUpdate is now off. It also follows a drag that fell back
    // to the same page.
    onScrollOver->Invoke();
  }
}

void PageViewBase::OnFocus(bool focused) {
  if (focused) return;
  // Further drag events are ignored from here until a new drag begins, unless dragEnableOutSide is
  // set.
  m_isIn = false;
  // The kept event may belong to a drag that ended long ago; OnEndDrag then returns at its m_drag
  // test.
  if (m_dragEventData) OnEndDrag(*m_dragEventData);
}

void PageViewBase::Describe(kiln::Class<PageViewBase>& c) {
  c.Base<kiln::ScrollView>()
      .Field("pageIndicator", &PageViewBase::pageIndicator, kSaved | kScript)
      .Field("pageDamp", &PageViewBase::pageDamp, kSaved | kScript)
      .Field("dragEnableOutSide", &PageViewBase::dragEnableOutSide, kSaved | kScript)
      .Field("autoInit", &PageViewBase::autoInit, kSaved | kScript)
      .Field("onScrollOver", &PageViewBase::onScrollOver, kSaved | kScript)
      .Field("onPageChange", &PageViewBase::onPageChange, kSaved | kScript)
      .Property("totalPage", &PageViewBase::TotalPage)
      .Property("currentPage", &PageViewBase::CurrentPage)
      .Method("GotoPage", &PageViewBase::GotoPage)
      .Names({"pageIndex", "anim"})
      .Method("ShowPage", &PageViewBase::ShowPage)
      .Names({"index"})
      .Method("NextPage", &PageViewBase::NextPage)
      .Method("PrevPage", &PageViewBase::PrevPage)
      .Method("HasNextPage", &PageViewBase::HasNextPage)
      .Method("HasPrevPage", &PageViewBase::HasPrevPage)
      .Method("Init", &PageViewBase::Init)
      .Names({"page"})
      .Method("OnPointerUp", &PageViewBase::OnPointerUp)
      .Names({"event"})
      .Method("OnPointerExit", &PageViewBase::OnPointerExit)
      .Names({"event"});
}

void PageView::Describe(kiln::Class<PageView>& c) { c.Base<PageViewBase>().Export(); }

void PromotePageView::Describe(kiln::Class<PromotePageView>& c) { c.Base<PageViewBase>(); }

KILN_CLASS(PageViewBase);
KILN_CLASS(PageView);
KILN_CLASS(PromotePageView);

}  // namespace plumwick
