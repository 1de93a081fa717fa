/*
 * Checks the UI root with its camera, and the small helpers that make buttons, set sorting and
 * pick art by language. UiTools keeps the current root and camera in static state, so within a
 * test each SetUI call builds on the one before. The sorting and language helpers work on the
 * children of the object they are added to, and the tests read the result from those children.
 */
#include "input/ui/sort_layer_helper_script.h"
#include "input/ui/switch_object_by_language.h"
#include "input/ui/ui_tools.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/image.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

class UiRootTest : public test::EngineTest {};

TEST_F(UiRootTest, TheBuiltInRootComesWithItsCameraAndDraws) {
  EXPECT_FALSE(UiTools::UICamera());
  UiTools::SetUI(nullptr);
  EXPECT_THAT(Logged(), testing::Contains(testing::HasSubstr("UI Root没找到")));
  const Ref<Camera> camera = UiTools::UICamera();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->Object().Name(), "UI Camera");
  EXPECT_EQ(camera->depth, GameConfigPath::UICAMERADEPTH);
  const Ref<Canvas> root = UiTools::UIRoot();
  EXPECT_EQ(root->mode, CanvasMode::kCamera);
  EXPECT_EQ(UiTools::GetUIRootSrc<CanvasScaler>(), root->Object().GetComponent<CanvasScaler>());

  // The patch is on layer 5, the one layer that a camera made for a bare root draws. It is 300 x
  // 200 about the middle, so the centre pixel must be red and the one at (10, 10), near a corner,
  // must not.
  const Ref<SceneObject> patch = Spawn(R"({"name": "Patch", "layer": 5, "components": [
      {"type": "UiRect", "sizeDelta": [300, 200]}, {"type": "Image", "color": [1, 0, 0, 1]}]})",
                                       &root->GetTransform());
  Step();
  // Left behind to be looked at.
  Screen::SaveScreenshot(testing::TempDir() + "ui_root.png");
  const Pixels shot = Screen::Capture();
  const Color32 middle = shot.At(Screen::Width() / 2, Screen::Height() / 2);
  EXPECT_EQ(middle.r, 255);
  EXPECT_EQ(middle.g, 0);
  EXPECT_NE(shot.At(10, 10).r, 255);
  (void)patch;
}

TEST_F(UiRootTest, ARootKeepsItsOwnCameraEvenAnInactiveOneOrGetsOne) {
  const Ref<SceneObject> held = Spawn(R"({"name": "Held", "components": [{"type": "Canvas"}],
      "children": [{"name": "Off", "active": false, "components": [{"type": "Camera"}]}]})");
  // The root's only camera sits on an inactive child. It has to be found all the same, or a second
  // one would be made beside it.
  UiTools::SetUI(held);
  EXPECT_EQ(UiTools::UICamera()->Object().Name(), "Off");

  const Ref<SceneObject> bare = Spawn(R"({"name": "Bare", "components": [{"type": "Canvas"}]})");
  UiTools::SetUI(bare);
  const Ref<Camera> made = UiTools::UICamera();
  // This name differs from that of the built-in root's camera, so it also tells which of the two
  // ways the camera came about.
  EXPECT_EQ(made->Object().Name(), "UI Camra");
  EXPECT_EQ(made->GetTransform().LocalPosition(), Vector3(0, 0, -100));
  EXPECT_EQ(made->cullingMask, 1 << 5);
  EXPECT_TRUE(made->orthographic);
  EXPECT_EQ(made->clearFlags, ClearFlags::kDepth);
  EXPECT_TRUE(bare->GetComponent<CanvasScaler>());

  // A root without a canvas is refused with one error, and the camera from the call before stays
  // in use.
  UiTools::SetUI(SceneObject::Create("No canvas"));
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no canvas")));
  EXPECT_EQ(UiTools::UICamera(), made);
}

TEST_F(UiRootTest, AButtonIsAnActiveChildThatCallsItsMethod) {
  const Ref<SceneObject> parent = Spawn(R"({"name": "Root", "components": [{"type": "Canvas"}]})");
  int clicks = 0;
  const Ref<SceneObject> button = UiTools::AddButton(parent, nullptr, [&] { ++clicks; });
  EXPECT_TRUE(button->IsActiveInHierarchy());
  EXPECT_EQ(button->GetTransform().Parent(), &parent->GetTransform());
  button->GetComponent<Button>()->Click();
  EXPECT_EQ(clicks, 1);
  // A null method leaves the click event without a subscriber, so there is no empty function to
  // call on a click.
  EXPECT_FALSE(UiTools::AddButton(parent, nullptr, nullptr)->GetComponent<Button>()->onClick.HasSubscribers());
}

TEST_F(UiRootTest, SortingReachesTheRenderersGatheredWhenTheLayerWasNamed) {
  const Ref<SceneObject> gift = Spawn(R"({"name": "Gift", "components": [{"type": "SpriteRenderer"}],
      "children": [{"name": "Spark", "components": [{"type": "SpriteRenderer"}]},
                   {"name": "Asleep", "active": false, "components": [{"type": "SpriteRenderer"}]}]})");
  const Ref<SortLayerHelperScript> helper = gift->AddComponent<SortLayerHelperScript>();
  helper->SetLayerName("UI");
  helper->SetLayerValue(7);
  // The sprites of Gift and Spark are gathered; the one on the inactive child is passed over.
  EXPECT_EQ(helper->renderers.size(), 2u);
  const Ref<SpriteRenderer> late =
      Spawn(R"({"name": "Late", "components": [{"type": "SpriteRenderer"}]})", &gift->GetTransform())
          ->GetComponent<SpriteRenderer>();
  // Setting a value goes through the list gathered earlier and does not search again, so Late,
  // spawned since, keeps 0 while Gift's own sprite gets 9.
  helper->SetLayerValue(9);
  EXPECT_EQ(late->sortingOrder, 0);
  EXPECT_EQ(gift->GetComponent<SpriteRenderer>()->sortingOrder, 9);
  EXPECT_EQ(gift->GetComponent<SpriteRenderer>()->sortingLayerName, "UI");
  // Naming the layer gathers afresh, even under the same name, and hands the last value, 9, to the
  // newcomer too.
  helper->SetLayerName("UI");
  EXPECT_EQ(late->sortingOrder, 9);
}

TEST_F(UiRootTest, OnlyTheArtOfTheChannelsLanguageShows) {
  const Ref<SceneObject> sign = Spawn(R"({"name": "Sign", "children": [
      {"name": "Title@cn"}, {"name": "Title@en"}, {"name": "Plain"}]})");
  sign->AddComponent<SwitchObjectByLanguage>();
  const std::string language = SwitchObjectByLanguage::GetLanguage();
  // Either language is accepted, as the answer depends on the channel. Any other value stops the
  // test here, since the checks below know only two.
  ASSERT_TRUE(language == "english" || language == "chinese");
  const bool chinese = language == "chinese";
  const Transform& children = sign->GetTransform();
  EXPECT_EQ(children.Child(0).Object().IsActiveSelf(), chinese);
  EXPECT_EQ(children.Child(1).Object().IsActiveSelf(), !chinese);
  // A child without a language ending is hidden too, whichever language is chosen.
  EXPECT_FALSE(children.Child(2).Object().IsActiveSelf());
  // The lookup takes the name without its ending and gives back the child of the current language,
  // or a null Ref if there is none.
  EXPECT_EQ(sign->GetComponent<SwitchObjectByLanguage>()->GetTargetLanguageObject("Title")->Name(),
            chinese ? "Title@cn" : "Title@en");
  EXPECT_FALSE(sign->GetComponent<SwitchObjectByLanguage>()->GetTargetLanguageObject("Missing"));
}

}  // namespace
}  // namespace plumwick
