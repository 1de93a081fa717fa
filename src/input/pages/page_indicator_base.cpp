/*
 * Draws a row of dots for a page view and marks the current page among them. BuildDots creates or
 * reuses the dots, ShowPage swaps the sprites of two of them, and a tap goes through OnDotClick to
 * the page view. The tap does not mark a dot itself; the page view is expected to call ShowPage on
 * the indicator once it has turned. m_prevPage links these steps, as it names the dot that is
 * marked now.
 */
#include "input/pages/page_indicator_base.h"

#include "input/events/event_trigger_listener.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/input/input.h"
#include "kiln/ui/image.h"

namespace plumwick {
namespace {

/// A dot is this many UI units for each world unit of its sprite.
constexpr float kDotScale = 15;

}  // namespace

void PageIndicatorBase::BuildDots(int count) {
  // Both sprites are needed: the default one gives the dots their size, and each dot shows one or
  // the other.
  if (!defaultState || !selectedState) return;
  const kiln::Vector3 size = defaultState->GetBounds().size;
  // A sprite 2 world units wide gives a dot of 30 UI units; with a space of 10, the step from dot
  // to dot is 40.
  m_PageItemWidth = size.x * kDotScale;
  m_PageItemHeight = size.y * kDotScale;
  const float step = m_PageItemWidth + space;
  for (int i = 0; i < count; ++i) {
    // A dot that is missing from the list, or whose reference has become empty, is created anew
    // and stored at the same index.
    kiln::Ref<kiln::Image> dot = i < static_cast<int>(children.size()) ? children[i] : nullptr;
    if (!dot) dot = kiln::SceneObject::Create("PageItem")->AddComponent<kiln::Image>();
    if (interactive) {
      ToolkitEventTriggerListener::Get(&dot->Object())
          ->OnClick.Add(this, [this](kiln::Ref<kiln::SceneObject> clicked, auto) { OnDotClick(clicked); });
    }
    // Rebuilding keeps the mark on the current page instead of returning it to the first dot.
    dot->sprite = i == m_prevPage ? selectedState : defaultState;
    if (material) dot->material = material;
    kiln::UiRect& rect = dot->GetRect();
    rect.SetSizeDelta({m_PageItemWidth, m_PageItemHeight});
    dot->GetTransform().SetParent(&GetTransform(), false);
    dot->Object().SetName("PageItem");
    dot->GetTransform().SetLocalScale(kiln::Vector3(1));
    // Centres the row on zero: with 3 dots and a step of 40 they stand at -40, 0 and 40, with 4 at
    // -60, -20, 20 and 60.
    rect.SetAnchoredPosition({i * step - (count - 1) * step / 2, 0});
    if (i < static_cast<int>(children.size())) {
      children[i] = dot;
    } else {
      children.push_back(dot);
    }
  }
}

// Dots are found by their place among the child objects, not through the children list, so dots
// that a template supplies work as well.
void PageIndicatorBase::ShowPage(int pageIndex) {
  // m_prevPage starts at 0, so a first call for page 0 changes nothing and relies on that dot
  // being marked already.
  if (pageIndex == m_prevPage) return;
  const kiln::Transform& holder = GetTransform();
  const auto dotAt = [&](int index) -> kiln::Ref<kiln::Image> {
    if (index < 0 || index >= holder.ChildCount()) return nullptr;
    return holder.Child(index).Object().GetComponent<kiln::Image>();
  };
  if (const kiln::Ref<kiln::Image> previous = dotAt(m_prevPage)) previous->sprite = defaultState;
  if (const kiln::Ref<kiln::Image> next = dotAt(pageIndex)) next->sprite = selectedState;
  // Stored even when there is no dot at that index; dotAt then returns none for it at the next
  // change, and the sprites stay as they are.
  m_prevPage = pageIndex;
}

void PageIndicatorBase::SetIPage(kiln::Ref<kiln::Component> page) {
  // Checked before storing, so a wrong component leaves the previous page view in place. None is
  // accepted and leaves taps without effect.
  if (page && !dynamic_cast<IPage*>(page.Get())) throw kiln::Error("{} cannot show pages", page->GetClass().name);
  m_IPage = page;
}

void PageIndicatorBase::OnDotClick(kiln::Ref<kiln::SceneObject> dot) {
  auto* page = m_IPage ? dynamic_cast<IPage*>(m_IPage.Get()) : nullptr;
  if (!page || kiln::Input::Touches().size() > 1 || !dot) return;
  // The sibling index serves as the page number, so another child placed before the dots would
  // shift the page that each tap opens.
  page->ShowPage(dot->GetTransform().SiblingIndex());
}

void PromotePageIndicator::Build(int count) {
  if (static_cast<int>(children.size()) != count && isInit) BuildDots(count);
}

void PageIndicatorBase::Describe(kiln::Class<PageIndicatorBase>& c) {
  c.Field("defaultState", &PageIndicatorBase::defaultState, kSaved | kScript)
      .Field("selectedState", &PageIndicatorBase::selectedState, kSaved | kScript)
      .Field("interactive", &PageIndicatorBase::interactive, kSaved | kScript)
      .Field("space", &PageIndicatorBase::space, kSaved | kScript)
      .Field("material", &PageIndicatorBase::material, kSaved | kScript)
      .Field("children", &PageIndicatorBase::children, kSaved)
      .Property("iPage", &PageIndicatorBase::IPageOf, &PageIndicatorBase::SetIPage)
      .Method("Build", &PageIndicatorBase::Build)
      .Names({"count"})
      .Method("ShowPage", &PageIndicatorBase::ShowPage)
      .Names({"pageIndex"});
}

void PageIndicator::Describe(kiln::Class<PageIndicator>& c) { c.Base<PageIndicatorBase>().Export(); }

void PromotePageIndicator::Describe(kiln::Class<PromotePageIndicator>& c) { c.Base<PageIndicatorBase>(); }

KILN_CLASS(PageIndicatorBase);
KILN_CLASS(PageIndicator);
KILN_CLASS(PromotePageIndicator);

}  // namespace plumwick
