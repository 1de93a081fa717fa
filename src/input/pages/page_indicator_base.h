#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Image;
class Material;
class Sprite;
}  // namespace kiln

namespace plumwick {

/// What a page indicator asks of its page view.
struct IPage {
  virtual ~IPage() = default;
  virtual void ShowPage(int index) = 0;
};

/// One dot for each page, the current one marked. The toolkit's PageIndicator builds its dots and lets a tap on one
/// turn to its page; the promotion page's dots come with its template, and only ShowPage changes them.
class PageIndicatorBase : public kiln::Component {
 public:
  std::shared_ptr<kiln::Sprite> defaultState;
  std::shared_ptr<kiln::Sprite> selectedState;
  bool interactive = true;
  float space = 0;  ///< The gap between dots, besides their width.
  std::shared_ptr<kiln::Material> material;

  /// The dots made or reused by Build.
  std::vector<kiln::Ref<kiln::Image>> children;

  /// The page view that a tap on a dot turns, a component that is an IPage.
  kiln::Ref<kiln::Component> IPageOf() const { return m_IPage; }
  void SetIPage(kiln::Ref<kiln::Component> page);

  /// Lays out `count` dots in a row centred on the indicator, reusing those it has.
  virtual void Build(int count) = 0;

  /// Marks the dot of that page, by its place under the indicator's object.
  void ShowPage(int pageIndex);

  static void Describe(kiln::Class<PageIndicatorBase>& c);

 protected:
  void BuildDots(int count);

 private:
  void OnDotClick(kiln::Ref<kiln::SceneObject> dot);

  float m_PageItemWidth = 0;
  float m_PageItemHeight = 0;
  int m_prevPage = 0;
  kiln::Ref<kiln::Component> m_IPage;
};

/// The toolkit's, which builds and wires its dots at every Build.
class PageIndicator final : public PageIndicatorBase {
 public:
  void Build(int count) override { BuildDots(count); }

  static void Describe(kiln::Class<PageIndicator>& c);
};

/// The promotion page's, whose dots come with its template.
class PromotePageIndicator final : public PageIndicatorBase {
 public:
  void Build(int count) override;

  static void Describe(kiln::Class<PromotePageIndicator>& c);

 private:
  bool isInit = false;  ///< Nothing sets it, so its dots are never built.
};

}  // namespace plumwick
