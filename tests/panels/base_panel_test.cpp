/*
 * Takes the notice panel through its whole life, from growing in, through repeated requests to
 * close, to its destruction and a single closing callback.
 */
#include "kiln/tween/tweens.h"
#include "panel_test.h"
#include "panels/coins/claim_coin_script.h"
#include "panels/notice/show_notify_script.h"

namespace plumwick::test {
namespace {

using kiln::Vector3;

class BasePanelTest : public PanelTest {};

TEST_F(BasePanelTest, OpensFromItsOriginAndClosesOnceHoweverOftenItIsAsked) {
  const kiln::Ref<kiln::SceneObject> origin =
      Spawn(R"({"name": "Origin", "components": [{"type": "UiRect", "anchoredPosition": [-500, -250]}]})",
            &canvas->GetTransform());
  int opened = 0, closed = 0;
  const kiln::Ref<ShowNotifyScript> panel =
      ShowNotifyManager::Show(nullptr, nullptr, nullptr, nullptr, canvas, &origin->GetTransform());
  panel->OnOpened = [&] { ++opened; };
  panel->OnClosed = [&] { ++closed; };
  // One step starts the opening without finishing it, so the container is still under half its
  // size and the mask is still up.
  Step();
  EXPECT_LT(panel->container->GetTransform().LocalScale().x, 0.5f) << "grows in";
  EXPECT_TRUE(panel->maskLayer->Object().IsActiveSelf()) << "swallows touches while it opens";
  Advance(1);
  EXPECT_FLOAT_EQ(panel->container->GetTransform().LocalScale().x, 1);
  EXPECT_NEAR(kiln::UiRect::Of(panel->Object()).AnchoredPosition().y, 20, 0.01f);
  EXPECT_FALSE(panel->maskLayer->Object().IsActiveSelf());

  // Three requests come with no Advance between them, two by tap and one by call, yet `closed`
  // must end at 1.
  Tap(panel->closeBtn);
  Tap(panel->closeBtn);
  panel->Close();
  Advance(0.5);
  EXPECT_FALSE(panel) << "destroyed";
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace plumwick::test
