/*
 * Checks which objects receive which pointer and key events, and in what order. Targets carry an
 * EventRecorder that notes each event with the object's name; a test feeds input, runs frames and
 * compares the notes that Take returns. Take also empties the notes, so each comparison covers
 * only what happened since the one before. Other tests ask EventSystem::RaycastAll directly, whose
 * first hit is the frontmost object.
 */
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/controls/scroll_view.h"
#include "kiln/ui/image.h"
#include "kiln/ui/mask.h"
#include "ui_test.h"

namespace {

using namespace kiln;
using test::EventRecorder;

class Events : public test::UiTest {
 protected:
  /// A recording image.
  Ref<SceneObject> Target(const std::string& name, Vector2 position, Vector2 size, Ref<SceneObject> parent = nullptr) {
    const auto object = Box(name, position, size, parent);
    // The image gives pointers something to hit; the recorder alone has no area.
    object->AddComponent<Image>();
    object->AddComponent<EventRecorder>();
    return object;
  }

  static constexpr Vector2 kCentre{640, 360};
};

TEST_F(Events, FollowAPressFromEnterToExit) {
  const auto panel = Target("Panel", {0, 0}, {400, 400});
  Target("Button", {0, 0}, {100, 100}, panel);
  Step();
  Tap(kCentre);
  // Enter runs from the parent to the child and exit back again. Both contain the pointer, but the
  // press itself goes only to the child in front.
  EXPECT_EQ(EventRecorder::Take(),
            "enter Panel,enter Button,select Button,down Button,potential Button,up Button,click Button,exit Button,"
            "exit Panel");
  EXPECT_EQ(EventSystem::Selected()->Name(), "Button");

  // 150 to the right is outside the button, which reaches 50, and still on the panel, which
  // reaches 200. The selection moves before the new press is told.
  Tap(kCentre + Vector2(150, 0));
  EXPECT_EQ(EventRecorder::Take(),
            "enter Panel,deselect Button,select Panel,down Panel,potential Panel,up Panel,click Panel,exit Panel");
}

TEST_F(Events, TurnAMoveBeyondTheThresholdIntoADragAndADrop) {
  Target("Source", {-200, 0}, {100, 100});
  Target("Bin", {200, 0}, {100, 100});
  Step();
  Press(kCentre + Vector2(-200, 0));
  // Five pixels stay under the threshold of 10. The potential drag is announced with the press,
  // the real one only once the threshold is passed.
  MoveTo(kCentre + Vector2(-195, 0));
  EXPECT_EQ(EventRecorder::Take(), "enter Source,select Source,down Source,potential Source")
      << "five pixels are no drag";
  // Nothing lies at the centre, so Source is left here while it goes on receiving the drag. On
  // release the drop on Bin comes before the end of the drag.
  MoveTo(kCentre + Vector2(0, 0));
  MoveTo(kCentre + Vector2(200, 0));
  Release();
  EXPECT_EQ(EventRecorder::Take(),
            "exit Source,begin Source,drag Source,enter Bin,drag Source,up Source,drop Bin,end Source,exit Bin")
      << "no click after a drag onto something else";
  EXPECT_FALSE(EventSystem::IsPointerOverObject(1)) << "the finger is gone";
}

TEST_F(Events, GiveTheDragToAScrollViewAboveAButtonThatLetsGoOfItsPress) {
  const auto view = Box("View", {0, 0}, {400, 400});
  view->AddComponent<Image>();
  const auto content = Box("Content", {0, 0}, {400, 1200}, view);
  const auto scroll = view->AddComponent<ScrollView>([&](ScrollView& s) { s.content = UiRect::Of(*content); });
  const auto item = Box("Item", {0, 0}, {300, 100}, content);
  item->AddComponent<Image>();
  int clicks = 0;
  item->AddComponent<Button>()->onClick.Add(Owner(), [&] { ++clicks; });
  Step();

  // The press lands on the button, which takes no drags, so the drag goes to the scroll view above
  // it and the button's click is given up.
  Swipe(kCentre, kCentre + Vector2(0, 100), 5);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(UiRect::Of(*content).AnchoredPosition().y, 50) << "the content followed the finger";
  // The item has moved along with the content, so the tap aims at where it is now.
  Tap(kCentre + UiRect::Of(*item).ScreenPosition() - kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(scroll);
}

TEST_F(Events, ReachOnlyWhatIsFrontmostAndNotMaskedOrBlocked) {
  const auto back = Target("Back", {0, 0}, {300, 300});
  const auto front = Target("Front", {0, 0}, {100, 100});
  Step();
  // Both lie under the centre; Front wins as the later sibling.
  Tap(kCentre);
  EXPECT_THAT(EventRecorder::Take(), testing::HasSubstr("click Front"));

  // A canvas of its own with a higher order is in front of everything on the first.
  const auto above = Box("Above", {0, 0}, {50, 50}, back);
  // Above is a child of Back, which Front covers, so only its own sorting order can bring Top
  // forward.
  above->AddComponent<Canvas>([](Canvas& c) {
    c.overrideSorting = true;
    c.sortingOrder = 1;
  });
  const auto top = Target("Top", {0, 0}, {50, 50}, above);
  Step();
  EXPECT_EQ(EventSystem::RaycastAll(kCentre).front().object, top);

  // The mask clips what is under it: Top, which sticks out, cannot be hit outside it.
  const auto window = Target("Window", {-120, 0}, {20, 20}, back);
  window->AddComponent<Mask>();
  // False keeps the local position, so Front moves to the middle of Window, 120 left of the
  // centre. It is 100 pixels wide and high, but only the mask's 20x20 of it can be hit.
  front->GetTransform().SetParent(&window->GetTransform(), false);
  // The group is on the canvas and so covers everything below it, the nested canvas included.
  const auto group = canvasObject->AddComponent<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
  Step();
  EXPECT_TRUE(EventSystem::RaycastAll(kCentre).empty()) << "a group that does not block lets pointers through";
  group->blocksRaycasts = true;
  back->GetTransform().SetLocalScale({0, 0, 1});
  EXPECT_TRUE(EventSystem::RaycastAll(kCentre + Vector2(100, 100)).empty()) << "what is scaled to nothing is not hit";
  back->GetTransform().SetLocalScale({1, 1, 1});
  const auto hits = EventSystem::RaycastAll(kCentre + Vector2(-120, 0));
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().object, front) << "inside the mask";
  // 40 above is still within Front's 50 but beyond the mask's 10, so the pointer falls through to
  // Back.
  EXPECT_EQ(EventSystem::RaycastAll(kCentre + Vector2(-120, 40)).front().object, back) << "outside it";
}

TEST_F(Events, MissAGraphicThatIsScaledFlat) {
  const auto back = Target("Back", {0, 0}, {300, 300});
  const auto flat = Target("Flat", {200, 0}, {100, 100});
  // Flat comes after Back and would win any hit. At full size it ends 150 pixels short of the
  // centre, so being hit there could only come from its collapsed scale.
  flat->GetTransform().SetLocalScale({0, 0, 1});
  Step();
  EXPECT_EQ(EventSystem::RaycastAll(kCentre).front().object, back) << "what has grown to nothing covers nothing";
  flat->GetTransform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(EventSystem::RaycastAll(kCentre + Vector2(200, 0)).front().object, flat);
}

TEST_F(Events, SendKeysAndTheWheelToTheirTargets) {
  const auto target = Target("Field", {0, 0}, {200, 200});
  Step();
  Tap(kCentre);
  EventRecorder::Take();
  // Updates come each frame to the selected object and are noted only on request, to keep them out
  // of the other comparisons.
  target->GetComponent<EventRecorder>()->notesUpdates = true;
  Input::FeedKey(Key::kLeft, true);
  Input::FeedKey(Key::kEnter, true);
  Input::FeedKey(Key::kEscape, true);
  Step();
  EXPECT_EQ(EventRecorder::Take(), "update Field,left Field,submit Field,cancel Field");
  target->GetComponent<EventRecorder>()->notesUpdates = false;

  // The keys are still down, yet the next notes hold no second submit or cancel. The wheel follows
  // the pointer, where the keys followed the selection.
  Input::FeedMouseMove(kCentre);
  Input::FeedWheel({0, 1});
  Step();
  EXPECT_EQ(EventRecorder::Take(), "enter Field,scroll Field");
  Input::FeedMouseLeave();
  Step();
  EXPECT_EQ(EventRecorder::Take(), "exit Field");
}

TEST_F(Events, EndACancelledPressWithoutAClick) {
  Target("Button", {0, 0}, {100, 100});
  Step();
  Press(kCentre);
  // A cancelled press still gets its up and exit, so a control can let go of its pressed state,
  // but no click.
  Input::FeedCancel();
  Step();
  EXPECT_EQ(EventRecorder::Take(), "enter Button,select Button,down Button,potential Button,up Button,exit Button");
}

TEST_F(Events, GoToEachPointerOnItsOwn) {
  Target("Left", {-300, 0}, {100, 100});
  Target("Right", {300, 0}, {100, 100});
  Step();
  // The two presses overlap and the later finger leaves first, so the clicks must come in the
  // order of release and each on its own target.
  Input::FeedTouch(10, TouchPhase::kBegan, kCentre + Vector2(-300, 0));
  Input::FeedTouch(11, TouchPhase::kBegan, kCentre + Vector2(300, 0));
  Step();
  Input::FeedTouch(11, TouchPhase::kEnded, kCentre + Vector2(300, 0));
  Step();
  Input::FeedTouch(10, TouchPhase::kEnded, kCentre + Vector2(-300, 0));
  Step();
  const std::string notes = EventRecorder::Take();
  EXPECT_THAT(notes, testing::HasSubstr("click Right"));
  EXPECT_THAT(notes, testing::HasSubstr("click Left"));
  EXPECT_LT(notes.find("click Right"), notes.find("click Left"));
}

TEST_F(Events, FindWhatACameraShowsOnItsCanvas) {
  // A perspective camera, turned and moved, with the canvas 50 units in front of it.
  const auto eye = SceneObject::Create("Eye")->AddComponent<Camera>([](Camera& camera) {
    camera.GetTransform().SetPosition({10, 20, -30});
    camera.GetTransform().SetEulerAngles({0, 30, 0});
  });
  // In this mode the canvas is placed in front of the camera and sized to fill its view, so canvas
  // offsets still match screen pixels: Corner at (-540, -260) is tapped at 640 - 540 = 100 and 360
  // - 260 = 100.
  canvas->mode = CanvasMode::kCamera;
  canvas->camera = eye;
  canvas->planeDistance = 50;
  Target("Corner", {-540, -260}, {100, 100});
  Target("Middle", {0, 0}, {100, 100});
  Step();
  Tap(kCentre);
  EXPECT_THAT(EventRecorder::Take(), testing::HasSubstr("click Middle"));
  Tap({100, 100});
  EXPECT_THAT(EventRecorder::Take(), testing::HasSubstr("click Corner"));
  const auto hits = EventSystem::RaycastAll(kCentre);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].camera, eye);
  // The distance is measured from the camera, so for the middle of the canvas it equals
  // planeDistance.
  EXPECT_NEAR(hits[0].distance, 50, 1e-3f);

  Lua().Globals().Set("at", kCentre);
  // Lua lists start at 1, so this is the hit that C++ finds at index 0.
  EXPECT_EQ(Eval("return EventSystem.RaycastAll(at)[1].object.name"), "Middle");
}

TEST_F(Events, FarDragsNeedMorePixelsOnDenserScreens) {
  EXPECT_EQ(EventSystem::DragThreshold(), 10);
  // 30 pixels at 480 dots to the inch are a sixteenth of an inch.
  Screen::SetDpi(480);
  EXPECT_EQ(EventSystem::DragThreshold(), 30);
}

}  // namespace
