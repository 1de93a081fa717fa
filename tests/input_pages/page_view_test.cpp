/*
 * Drives paged scroll views with fake touches and checks which page they settle on. The fixture
 * builds a view from JSON, steps once so that it is laid out, and counts its page changes and
 * arrivals. A swipe feeds one touch position per frame, so its frame count sets its speed. The
 * content's x position tells which page is shown: page n lies at -400 * n.
 */
#include "input/pages/page_view_base.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/input/input.h"
#include "kiln/ui/image.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

/// A 400 x 300 view in the middle of an overlay canvas, with three pages side by side.
class PageViewTest : public test::EngineTest {
 protected:
  // The view is centred on this point, so a press here lands on it.
  static constexpr Vector2 kMiddle{640, 360};

  template <class View>
  Ref<View> MakeView(std::string_view type) {
    // The capital X stands for the page's offset and must remain the only one in the text, since
    // the first found is replaced. The pages land at 0, 400 and 800.
    const std::string page = R"({"name": "Page", "components": [{"type": "UiRect", "anchorMin": [0, 0.5],
        "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [400, 300], "anchoredPosition": [X, 0]},
        {"type": "Image"}]})";
    std::string pages;
    for (int i = 0; i < 3; ++i) {
      std::string one = page;
      one.replace(one.find('X'), 1, std::to_string(400 * i));
      pages += (i ? "," : "") + one;
    }
    // Doubled braces are literal ones for fmt; the two single pairs take the view's type and the
    // pages. The content is as wide as three pages and pinned by its left edge, so x = 0 shows the
    // first.
    const Ref<SceneObject> root = Spawn(fmt::format(R"({{"name": "Root", "components": [{{"type": "Canvas"}}],
        "children": [{{"name": "View", "components": [
            {{"type": "UiRect", "sizeDelta": [400, 300]}}, {{"type": "Image"}},
            {{"type": "{}", "vertical": false, "content": {{"object": "View/Content", "component": "UiRect"}}}}],
          "children": [{{"name": "Content", "components": [{{"type": "UiRect", "anchorMin": [0, 0.5],
              "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1200, 300]}}],
            "children": [{}]}}]}}]}})",
                                                    type, pages));
    Step();
    const Ref<View> view = root->GetTransform().Child(0).Object().GetComponent<View>();
    // Added after the first frame, so whatever the view raises while it starts up is not counted.
    view->onPageChange->AddListener([this] { ++changes; });
    view->onScrollOver->AddListener([this] { ++arrivals; });
    return view;
  }

  /// A press in the middle, moved by `dx` over `frames` frames, and let go.
  void Swipe(float dx, int frames) {
    Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
    Step();
    for (int i = 1; i <= frames; ++i) {
      Input::FeedTouch(0, TouchPhase::kMoved, kMiddle + Vector2(dx * i / frames, 0));
      Step();
    }
    Input::FeedTouch(0, TouchPhase::kEnded, kMiddle + Vector2(dx, 0));
    Step();
  }

  float ContentX(const PageViewBase& view) const { return view.content->AnchoredPosition().x; }

  int changes = 0;
  int arrivals = 0;
};

TEST_F(PageViewTest, AFlickOrAHalfViewDragTurnsOnePageAndTheContentGlidesThere) {
  struct Case {
    float dx;
    int frames;
    int startPage;
    int page;
  };
  // Half a view is 200 pixels, the mark for a slow drag: 60 falls short and the content glides
  // back, while 250 passes it.
  const Case cases[] = {
      {-60, 3, 0, 1},    // a flick, though the content moved less than half a view
      {-60, 15, 0, 0},   // the same, too slow to be a flick: judged by distance
      {-50, 2, 0, 0},    // exactly 50 pixels is no flick
      {-250, 20, 0, 1},  // more than half the view
      {60, 3, 0, 0},     // no page before the first
      {-60, 3, 2, 2},    // no page after the last
      {60, 3, 2, 1},
  };
  const Ref<PageView> view = MakeView<PageView>("PageView");
  // TotalPage is the index of the last page, not the number of pages: three pages give 2.
  ASSERT_EQ(view->TotalPage(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " in " << c.frames << " from " << c.startPage);
    // Jumps without a glide, so each case starts from a settled view whatever the previous one
    // left.
    view->GotoPage(c.startPage, false);
    Swipe(c.dx, c.frames);
    EXPECT_EQ(view->CurrentPage(), c.page);
    // Leaves the glide time to finish before the position is read.
    Step(60);
    EXPECT_FLOAT_EQ(ContentX(*view), -400.0f * c.page);
  }
}

TEST_F(PageViewTest, GoingToAPageTellsOfTheChangeAtOnceAndOfTheArrivalWhenThere) {
  const Ref<PageView> view = MakeView<PageView>("PageView");
  view->GotoPage(2, false);
  EXPECT_EQ(ContentX(*view), -800);
  EXPECT_EQ(changes, 1);
  // A jump tells of the change but not of an arrival, even some frames later.
  Step(3);
  EXPECT_EQ(arrivals, 0);

  view->GotoPage(1, true);
  EXPECT_EQ(changes, 2);
  Step();
  EXPECT_EQ(arrivals, 0);
  Step(60);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(ContentX(*view), -400);

  // Neither the page already shown nor one past the end counts as a change.
  view->GotoPage(1, true);
  view->GotoPage(7, true);
  EXPECT_EQ(changes, 2);
}

TEST_F(PageViewTest, TwoFingersDoNotDragTheView) {
  const Ref<PageView> view = MakeView<PageView>("PageView");
  Input::FeedTouch(0, TouchPhase::kBegan, kMiddle);
  // The second finger is 50 pixels from the first and still inside the view, which reaches 150
  // from its middle. The 300 pixels moved below would be enough to turn a page with one finger.
  Input::FeedTouch(1, TouchPhase::kBegan, kMiddle + Vector2(0, 50));
  Step();
  for (int i = 1; i <= 10; ++i) {
    Input::FeedTouch(0, TouchPhase::kMoved, kMiddle - Vector2(30 * i, 0));
    Step();
  }
  EXPECT_EQ(ContentX(*view), 0);
}

TEST_F(PageViewTest, TheToolkitsCountWaitsForTheLayoutAndThePromotionsIsLive) {
  const Ref<PageView> toolkit = MakeView<PageView>("PageView");
  const Ref<PromotePageView> promotion = MakeView<PromotePageView>("PromotePageView");
  for (PageViewBase* view : std::initializer_list<PageViewBase*>{toolkit.Get(), promotion.Get()}) {
    // Adds a fourth page to each view. The promotion's count rises to 3 at once, the toolkit's
    // only after the next frame.
    SceneObject::Create("Page", &view->content->GetTransform())->AddComponent<Image>();
  }
  EXPECT_EQ(toolkit->TotalPage(), 2);
  EXPECT_EQ(promotion->TotalPage(), 3);
  Step();
  EXPECT_EQ(toolkit->TotalPage(), 3);
}

TEST_F(PageViewTest, TheToolkitsDotsAreBuiltInARowAndATapTurnsToTheirPage) {
  const Ref<PageView> view = MakeView<PageView>("PageView");
  const Ref<SceneObject> dots = Spawn(R"({"name": "Dots", "components": [
      {"type": "UiRect", "anchoredPosition": [0, -250]}, {"type": "PageIndicator", "space": 10}]})",
                                      &view->GetTransform().Parent()->Object().GetTransform());
  const Ref<PageIndicator> indicator = dots->GetComponent<PageIndicator>();
  const auto texture = std::make_shared<Texture>(200, 100);
  indicator->defaultState = std::make_shared<Sprite>(texture);
  indicator->selectedState = std::make_shared<Sprite>(texture);
  view->pageIndicator = indicator;
  indicator->Build(5);
  ASSERT_EQ(indicator->children.size(), 5u);
  // Each dot keeps the 2 to 1 shape of its 200 x 100 texture. The step between dots is their width
  // plus the space, 30 + 10 = 40, and five of them centred on 0 start at -80.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(indicator->children[i]->GetRect().SizeDelta(), Vector2(30, 15));
    EXPECT_FLOAT_EQ(indicator->children[i]->GetRect().AnchoredPosition().x, -80.0f + 40.0f * i);
  }

  view->Init(nullptr);
  // Init uses the dots that are already there, so there are still five.
  EXPECT_EQ(dots->GetTransform().ChildCount(), 5);
  EXPECT_EQ(indicator->children[0]->sprite, indicator->selectedState);
  // Three pages take the first three dots into a row of three; the last two stay where five put them.
  EXPECT_FLOAT_EQ(indicator->children[1]->GetRect().AnchoredPosition().x, 0);
  // Read after Init, which has moved this dot from -40 to 0; a position taken earlier would miss
  // it.
  const Vector2 second = indicator->children[1]->GetRect().ScreenPosition();
  Input::FeedTouch(0, TouchPhase::kBegan, second);
  Step();
  Input::FeedTouch(0, TouchPhase::kEnded, second);
  Step();
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_EQ(indicator->children[1]->sprite, indicator->selectedState);
  EXPECT_EQ(indicator->children[0]->sprite, indicator->defaultState);
}

}  // namespace
}  // namespace plumwick
