/*
 * Drives buttons, sliders, scroll views and input fields through simulated touches, wheel turns,
 * keys and scripts. Each test builds its boxes on the fixture's canvas, runs a frame with Step,
 * feeds input in screen pixels and then reads the control's state or what its events reported.
 * Positions in the boxes are relative to the middle of their parent unless anchors say otherwise,
 * and y grows upwards.
 */
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/controls/input_field.h"
#include "kiln/ui/controls/scroll_view.h"
#include "kiln/ui/controls/slider.h"
#include "kiln/ui/image.h"
#include "kiln/ui/mask.h"
#include "kiln/ui/text/text.h"
#include "ui_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;

class Controls : public test::UiTest {
 protected:
  // The screen position of a box placed at (0, 0) on the canvas; targets are given as offsets from
  // it.
  static constexpr Vector2 kCentre{640, 360};

  /// A viewport of 400 x 400 at the centre with content 400 x 1200 hanging from its top.
  Ref<ScrollView> List() {
    const auto view = Box("View", {0, 0}, {400, 400});
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    const auto content = Box("Content", {0, 0}, {400, 1200}, view);
    UiRect& rect = UiRect::Of(*content);
    // With anchors and pivot at the top middle, an anchored y of 0 shows the top of the content
    // and 1200 - 400 = 800 shows its bottom. The scrolling tests count on both numbers.
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetAnchoredPosition({0, 0});
    return view->AddComponent<ScrollView>([&](ScrollView& s) {
      s.content = rect;
      s.horizontal = false;
    });
  }
};

TEST_F(Controls, ButtonsAreClickedByATapUnlessLocked) {
  const auto object = Box("Button", {0, 0}, {200, 100});
  const auto image = object->AddComponent<Image>();
  const auto button = object->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(Owner(), [&] { ++clicks; });
  Step();
  Press(kCentre);
  EXPECT_EQ(image->tint, button->pressedTint) << "it darkens while pressed";
  Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->tint, Color::White());

  // The button reaches 100 pixels to either side of the centre, so 150 lies outside it.
  Tap(kCentre + Vector2(150, 0));
  EXPECT_EQ(clicks, 1) << "a tap beside it";
  Press(kCentre);
  MoveTo(kCentre + Vector2(150, 0));
  Release();
  EXPECT_EQ(clicks, 1) << "a release beside it";

  // The group sits on the canvas, above the button, so the lock has to come down from an ancestor.
  canvasObject->AddComponent<CanvasGroup>([](CanvasGroup& group) { group.interactable = false; });
  Tap(kCentre);
  EXPECT_EQ(clicks, 1) << "a group that is not interactable locks it";
  EXPECT_EQ(image->tint, button->lockedTint);

  // The script's listener joins the C++ one on the same event, so the tap below has to raise both
  // counts.
  Lua().Globals().Set("button", button);
  Eval("count = 0; button.onClick:Add(function() count = count + 1 end)");
  canvasObject->GetComponent<CanvasGroup>()->interactable = true;
  Tap(kCentre);
  EXPECT_EQ(Eval("return count"), "1");
  EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, SlidersFollowTheFingerBetweenTheirEnds) {
  const auto object = Box("Slider", {0, 0}, {400, 40});
  object->AddComponent<Image>();
  const auto fill = Box("Fill", {}, {}, object);
  fill->AddComponent<Image>();
  UiRect::Of(*fill).SetSizeDelta({0, 0});
  const auto handle = Box("Handle", {}, {20, 40}, object);
  handle->AddComponent<Image>();
  // The slider shows its value by moving the anchors of these two rects, which is what the checks
  // below read.
  const auto slider = object->AddComponent<Slider>([&](Slider& s) {
    s.fill = UiRect::Of(*fill);
    s.handle = UiRect::Of(*handle);
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
  });
  std::vector<float> values;
  slider->onValueChanged.Add(Owner(), [&](float value) { values.push_back(value); });
  Step();

  // The slider is 400 wide, so this press is at (200 - 100) / 400 = 0.25 of it, which is 2.5 and
  // rounds to 3. The next move is at 350 / 400, or 8.75, and gives 9; the last is past the end and
  // is held at 10. The release adds no value of its own.
  Press(kCentre + Vector2(-100, 0));
  MoveTo(kCentre + Vector2(150, 0));
  MoveTo(kCentre + Vector2(500, 0));
  Release();
  EXPECT_THAT(values, ElementsAre(3, 9, 10)) << "whole numbers, held at the end";
  EXPECT_EQ(UiRect::Of(*fill).AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(UiRect::Of(*handle).AnchorMin().x, 1);

  slider->direction = SliderDirection::kRightToLeft;
  // 2.6 is rounded to 3 here as well. From the right, three tenths of the bar begin at 1 - 0.3 =
  // 0.7.
  slider->SetValue(2.6f);
  Step();
  EXPECT_EQ(slider->GetValue(), 3);
  EXPECT_FLOAT_EQ(UiRect::Of(*fill).AnchorMin().x, 0.7f);
  EXPECT_THROW(slider->SetValue(NAN), Error);
}

TEST_F(Controls, ScrollViewsCoastAfterAFlickAndSpringBackFromTheirEnds) {
  const auto list = List();
  UiRect& content = *list->content;
  Step();
  Swipe(kCentre, kCentre + Vector2(0, 150), 5);
  const float released = content.AnchoredPosition().y;
  // The finger moved 150 pixels; the bound leaves room for what is lost before the drag begins.
  EXPECT_GT(released, 100);
  Step(10);
  const float coasted = content.AnchoredPosition().y;
  EXPECT_GT(coasted, released + 20) << "inertia carries it on";
  Step(300);
  EXPECT_EQ(list->velocity, Vector2(0, 0)) << "and slows it down to a stop";
  EXPECT_LE(content.AnchoredPosition().y, 800);

  // Pulled past the top, it gives less than the finger moves, and springs back when let go.
  list->SetNormalizedPosition({0, 1});
  Step();
  EXPECT_EQ(content.AnchoredPosition().y, 0);
  Swipe(kCentre, kCentre + Vector2(0, -200), 4);
  const float stretched = content.AnchoredPosition().y;
  // The finger went down by 200. More than 20 shows that the content gives at all, less than 190
  // that it resists.
  EXPECT_LT(stretched, -20);
  EXPECT_GT(stretched, -190);
  Step(60);
  EXPECT_NEAR(content.AnchoredPosition().y, 0, 0.1f);
  EXPECT_EQ(list->NormalizedPosition().y, 1);

  list->movement = ScrollMovement::kClamped;
  Swipe(kCentre, kCentre + Vector2(0, -200), 4);
  EXPECT_NEAR(content.AnchoredPosition().y, 0, 1e-3f) << "a clamped view does not stretch";
}

TEST_F(Controls, ScrollViewsTakeTheWheelAndReportWhereTheyAre) {
  const auto list = List();
  std::vector<float> reported;
  list->onValueChanged.Add(Owner(), [&](Vector2 position) { reported.push_back(position.y); });
  Step();
  // The wheel goes to what is under the pointer, so the mouse has to be over the view first.
  Input::FeedMouseMove(kCentre);
  Input::FeedWheel({0, -2});
  Step(2);
  EXPECT_EQ(list->content->AnchoredPosition().y, 80) << "two notches of 40";
  // 80 of the 800 pixels that can be scrolled, counted from the top: 1 - 80 / 800 = 0.9. The
  // second frame, in which nothing moves, must not report again.
  EXPECT_THAT(reported, ElementsAre(0.9f));
  Input::FeedWheel({0, 10});
  Step(2);
  EXPECT_EQ(list->content->AnchoredPosition().y, 0) << "held at the end";

  // A script passes on a wheel of its own making, as a relay would.
  Eval(R"(
    local wheel = PointerEvent()
    wheel.scrollDelta = Vector2(0, -1)
    SceneObject.Find('View'):GetComponent(ScrollView):OnScroll(wheel))");
  Step();
  EXPECT_EQ(list->content->AnchoredPosition().y, 40);
  EXPECT_EQ(Eval("return MoveEvent().direction == MoveDirection.None, UiEvent() ~= nil"), "true,true");
}

/// A scroll view that only moves whole rows, as a page view would.
class RowView : public ScrollView {
 public:
  void OnEndDrag(PointerEvent& event) override {
    // The base goes first, so that whatever movement it starts on release is stopped by the next
    // call; otherwise inertia would carry the content off its row.
    ScrollView::OnEndDrag(event);
    StopMovement();
    const Vector2 at = content->AnchoredPosition();
    // Rounds to the nearest row of 100: the swipe of 130 below ends somewhere between 50 and 150
    // and so settles on 100.
    SetContentPosition({at.x, std::round(at.y / 100) * 100});
  }

  static void Describe(Class<RowView>& c) { c.Base<ScrollView>(); }
};

KILN_CLASS(RowView);

TEST_F(Controls, ScrollViewsCanBeDerivedFrom) {
  const auto view = Box("View", {0, 0}, {400, 400});
  view->AddComponent<Image>();
  const auto content = Box("Content", {0, 0}, {400, 1200}, view);
  const auto rows = view->AddComponent<RowView>([&](RowView& s) {
    s.content = UiRect::Of(*content);
    s.horizontal = false;
  });
  Step();
  Swipe(kCentre, kCentre + Vector2(0, 130), 4);
  EXPECT_EQ(rows->content->AnchoredPosition().y, 100);
  // Half a minute of frames is not needed to see a drift: any velocity left over from the swipe
  // would show within these 30.
  Step(30);
  EXPECT_EQ(rows->content->AnchoredPosition().y, 100);
}

TEST_F(Controls, InputFieldsTakeTypedTextWhileSelected) {
  const auto object = Box("Field", {0, 0}, {300, 60});
  object->AddComponent<Image>();
  const auto label = Box("Label", {}, {}, object)->AddComponent<Text>();
  label->GetRect().Stretch();
  const auto hint = Box("Hint", {}, {}, object)->AddComponent<Text>();
  hint->text = "Name";
  const auto field = object->AddComponent<InputField>([&](InputField& f) {
    f.label = label;
    f.placeholder = hint;
    f.characterLimit = 8;
  });
  std::vector<std::string> ended;
  field->onEndEdit.Add(Owner(), [&](std::string text) { ended.push_back(text); });
  Step();
  EXPECT_TRUE(hint->IsEnabled());

  Tap(kCentre);
  EXPECT_TRUE(field->IsEditing());
  // Nine characters, of which the limit of 8 drops the last. It counts characters and not bytes,
  // as the two Chinese ones take three bytes each in UTF-8.
  Input::FeedText("Hello 世界!");
  Step();
  Input::FeedKey(Key::kBackspace, true);
  Input::FeedKey(Key::kBackspace, false);
  Step(2);
  EXPECT_EQ(field->GetText(), "Hello 世") << "eight at most, less the one rubbed out";
  EXPECT_EQ(label->text, "Hello 世");
  EXPECT_FALSE(hint->IsEnabled());

  // Home moves the caret to the front, so what is typed next goes in before the text instead of
  // after it.
  Input::FeedKey(Key::kHome, true);
  Input::FeedKey(Key::kHome, false);
  Step(2);
  Input::FeedText(">");
  Step();
  EXPECT_EQ(field->GetText(), ">Hello 世");

  // The field reaches only 30 pixels above the centre, so this press lands outside it.
  Tap(kCentre + Vector2(0, 200));
  EXPECT_FALSE(field->IsEditing()) << "a press elsewhere ends the edit";
  EXPECT_THAT(ended, ElementsAre(">Hello 世"));

  field->content = InputContent::kPassword;
  Step();
  // One star for each of the 8 characters, though the text is 10 bytes long.
  EXPECT_EQ(label->text, "********");
}

}  // namespace
