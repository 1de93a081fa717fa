#pragma once

#include "input/events/scene_event.h"
#include "input/pages/page_indicator_base.h"
#include "kiln/ui/controls/scroll_view.h"

namespace plumwick {

/// A scroll view whose content's children are pages. A flick, or a drag past half the view, turns one page; then the
/// content glides to the page, covering `pageDamp` of the way each frame. There is no inertia after a release.
///
/// Two kinds share this: the toolkit's PageView, which counts its pages when it lays out, and the promotion page's
/// PromotePageView, which counts them whenever asked.
class PageViewBase : public kiln::ScrollView,
                     public kiln::PointerUpHandler,
                     public kiln::PointerExitHandler,
                     public IPage {
 public:
  kiln::Ref<PageIndicatorBase> pageIndicator;
  float pageDamp = 0.2f;
  /// Whether drags move the content after the pointer has left the view.
  bool dragEnableOutSide = true;
  /// Init after each layout while the app runs.
  bool autoInit = true;
  std::shared_ptr<SceneEvent> onScrollOver = std::make_shared<SceneEvent>();
  std::shared_ptr<SceneEvent> onPageChange = std::make_shared<SceneEvent>();

  /// The last page's index.
  virtual int TotalPage() const = 0;
  int CurrentPage() const { return m_currentPage; }

  /// An index past the pages is ignored; the current one stops a drag and nothing else.
  void GotoPage(int pageIndex, bool anim);
  void ShowPage(int index) override { GotoPage(index, true); }
  void NextPage();
  void PrevPage();
  bool HasNextPage() const { return m_currentPage < TotalPage(); }
  bool HasPrevPage() const { return m_currentPage > 0; }

  /// Pivots the content for its axis and builds the indicator. The argument is not used.
  kiln::Ref<PageViewBase> Init(kiln::Ref<kiln::SceneObject> page);

  void Rebuild(kiln::LayoutStage stage) override;
  void OnScroll(kiln::PointerEvent& /*event*/) override {}
  void OnBeginDrag(kiln::PointerEvent& event) override;
  void OnEndDrag(kiln::PointerEvent& event) override;
  void OnDrag(kiln::PointerEvent& event) override;
  void OnPointerUp(kiln::PointerEvent& event) override { OnEndDrag(event); }
  void OnPointerExit(kiln::PointerEvent& /*event*/) override { m_isIn = false; }

  static void Describe(kiln::Class<PageViewBase>& c);

 protected:
  /// The toolkit's kind keeps the count that Init found.
  virtual void CountPages() {}
  int ChildPages() const;

 private:
  void OnLateUpdate() override;
  void OnFocus(bool focused) override;

  bool TakesPointer() const;
  void TurnByFlick(const kiln::PointerEvent& event);
  void TurnByDistance();

  double m_dragTime = 0;
  bool m_drag = false;
  kiln::Vector2 m_end;
  int m_currentPage = 0;
  bool _enableUpdate = false;
  kiln::Vector2 m_contentPos;
  std::shared_ptr<kiln::PointerEvent> m_dragEventData;
  bool m_isIn = false;
};

/// The toolkit's page view, for scenes and scripts: its page count is the one its last Init found.
class PageView final : public PageViewBase {
 public:
  int TotalPage() const override { return m_totalPage; }

  static void Describe(kiln::Class<PageView>& c);

 private:
  void CountPages() override { m_totalPage = ChildPages() - 1; }

  int m_totalPage = 0;
};

/// The more-games page's banner pager: its page count is always the content's.
class PromotePageView final : public PageViewBase {
 public:
  int TotalPage() const override { return content ? ChildPages() - 1 : 0; }

  static void Describe(kiln::Class<PromotePageView>& c);
};

}  // namespace plumwick
