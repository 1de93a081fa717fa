/*
 * Checks the trails that drags and slashes leave on the screen. The ribbon builder is tested
 * alone, by adding points and counting the vertices that Render makes. The component is tested on
 * a main camera, with touches fed to the input and drag messages sent to its object in the order
 * start, drag, end. The remaining tests look at the rendered picture and at access from scripts.
 */
#include "effects/trails/scratch.h"

#include "effects_support/shots.h"
#include "kiln/input/input.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::PMScratch;
using plumwick::PMScratchRender;

class Trails : public test::GraphicsTest {
 protected:
  // The component sits on the camera's own object, and the main tag lets scripts reach it as
  // Camera.main. One frame has passed when it is returned.
  Ref<PMScratch> Scratch() {
    const Ref<Camera> camera = PixelCamera({0.1f, 0.1f, 0.2f, 1});
    camera->Object().tag = Camera::kMainTag;
    const Ref<PMScratch> scratch = camera->Object().AddComponent<PMScratch>();
    Step();
    return scratch;
  }
};

TEST_F(Trails, ARibbonHasTwelveVerticesForEachPointBeyondTwo) {
  const struct {
    int points;
    int vertices;
  } kCases[] = {{2, 0}, {3, 12}, {12, 120}, {13, 120}};
  for (const auto& c : kCases) {
    PMScratchRender trail;
    trail.SetProperties(nullptr, 0.015f, 0.02f, Color::White(), Color::White(), Color::White(), 0, 1, 0.001f);
    for (int i = 0; i < c.points; ++i) trail.AddNewPoint({0.05f * static_cast<float>(i), 0.5f});
    trail.Render();
    EXPECT_EQ(trail.VertexCount(), c.vertices) << c.points;
    EXPECT_EQ(trail.PointCount(), std::min(c.points, PMScratchRender::MaxIndex));
  }
  PMScratchRender trail;
  for (int i = 0; i < 13; ++i) trail.AddNewPoint({static_cast<float>(i), 0});
  EXPECT_EQ(trail.PointAt(0).x, 1) << "the oldest went";
  PMScratchRender still;
  // Equal points have no direction between them, and normalising a zero vector would put NaN into
  // the vertices.
  for (int i = 0; i < 4; ++i) still.AddNewPoint({0.5f, 0.5f});  // all in one place
  still.Render();
  for (const Vertex& v : still.Vertices()) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

TEST_F(Trails, ASlashSpansItsEndsAndDiesOutFromItsTail) {
  const Ref<PMScratch> scratch = Scratch();
  scratch->AddScratch({0, 0}, {1, 1});
  const PMScratchRender& slash = *scratch->Slashes().front();
  ASSERT_EQ(slash.PointCount(), 12);
  // 12 points from end to end leave 11 gaps, so point 1 lies at 1/11 and point 11 on the end
  // itself.
  EXPECT_NEAR(slash.PointAt(1).x, 1.0f / 11, 1e-5f);
  EXPECT_NEAR(slash.PointAt(11).y, 1, 1e-5f);
  Step(2);
  EXPECT_EQ(slash.PointCount(), 11) << "a point each 0.03 s, at most one a frame";
  Step(30);
  // A ribbon of 2 points has no vertices, so dying out stops there and the trail is free for the
  // next slash.
  EXPECT_EQ(slash.PointCount(), 2) << "then it is no longer drawn, nor dies";
  scratch->AddScratch({0, 0}, {1, 0});
  EXPECT_EQ(scratch->Slashes().size(), 1u) << "the spent trail is used again";
}

TEST_F(Trails, DragsRaiseEventsAndHitTheTargetOnceAMessage) {
  const Ref<PMScratch> scratch = Scratch();
  const Ref<SceneObject> target = SceneObject::Create("Target");
  target->AddComponent<BoxCollider>()->SetSize({20, 20, 1});
  // The box covers 6 to 26 pixels right of the centre, and the drag runs from the centre to 20.
  // The probe at 8 is the first reported inside it.
  target->GetTransform().SetPosition({16, 0, 50});
  scratch->HitTarget = target;
  int begins = 0, moves = 0, ends = 0, hits = 0;
  Vector2 hitPoint;
  scratch->OnScratchDragBegin.Add([&](Ref<PMScratch>) { ++begins; });
  scratch->OnScratchDragMoving.Add([&](Ref<PMScratch>, Vector2 force) {
    ++moves;
    EXPECT_NEAR(force.x, 20.0f / kWidth, 1e-6f);
  });
  scratch->OnScratchDragEnd.Add([&](Ref<PMScratch>) { ++ends; });
  scratch->OnTriggerHit.Add([&](Vector2, Vector2 point, Ref<SceneObject> hit) {
    ++hits;
    hitPoint = point;
    EXPECT_EQ(hit, target);
  });
  const Vector2 centre{kWidth / 2.0f, kHeight / 2.0f};
  // The touch is where the drag ends. The message carries only the movement, so the start is
  // worked out as 20 pixels back.
  Input::FeedTouch(0, TouchPhase::kBegan, centre + Vector2(20, 0));
  Step();
  scratch->Object().SendMessage("OnDragStart");
  scratch->Object().SendMessage("OnDrag", Vector2(20, 0));
  // Later probes up to 20 lie in the box too, but one drag message raises one hit.
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(hitPoint.x, centre.x + 8) << "the first probe that meets it";
  EXPECT_TRUE(scratch->DragTrails().front()->IsUsed);
  scratch->Object().SendMessage("OnDragEnd");
  EXPECT_EQ(std::tie(begins, moves, ends), std::tuple(1, 1, 1));
  // An ended trail is marked as unused.
  EXPECT_FALSE(scratch->DragTrails().front()->IsUsed);

  scratch->SetIsEnable(false);
  // Disabling the component also turns off the collider on its object, besides making it ignore
  // drag messages.
  EXPECT_FALSE(scratch->Object().GetComponent<BoxCollider>()->IsEnabled());
  scratch->Object().SendMessage("OnDragStart");
  EXPECT_EQ(begins, 1) << "ignored while disabled";
}

TEST_F(Trails, ADragWithoutAnEndHitsNothingAndReturns) {
  const Ref<PMScratch> scratch = Scratch();
  const Ref<SceneObject> target = SceneObject::Create("Target");
  target->AddComponent<BoxCollider>()->SetSize({20, 20, 1});
  scratch->HitTarget = target;
  int hits = 0;
  scratch->OnTriggerHit.Add([&](Vector2, Vector2, Ref<SceneObject>) { ++hits; });
  Step();
  // A walk along the drag in fixed steps would never reach an infinite end, so coming back from
  // the message is part of the test.
  for (const float x : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    scratch->Object().SendMessage("OnDrag", Vector2(x, 0));
  }
  EXPECT_EQ(hits, 0);
}

TEST_F(Trails, SlashesShowOverTheCamerasPicture) {
  const Ref<PMScratch> scratch = Scratch();
  // The ends are fractions of the screen, so this slash crosses the middle at (0.5, 0.5) and keeps
  // clear of (0.1, 0.5), where the camera's background is read.
  scratch->AddScratch({0.2f, 0.2f}, {0.8f, 0.8f}, 0.03f, 0.03f, {1, 0.9f, 0, 1}, {1, 0.9f, 0, 1}, Color::White(), 0, 10,
                      0.002f);
  Step();
  test::KeepScreenshot("trails");
  const Pixels screen = Screen::Capture();
  const Color32 middle = screen.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(middle.r, 200);
  EXPECT_GT(middle.g, 200);
  EXPECT_EQ(screen.At(kWidth / 10, kHeight / 2), (Color32{26, 26, 51, 255})) << "away from the slash";
}

TEST_F(Trails, ScriptsAddSlashes) {
  // The result isn't needed, as the script finds the component through the main camera.
  Scratch();
  EXPECT_EQ(Eval("local s = Camera.main:GetComponent(PMScratch)\n"
                 "s:AddScratch(Vector2(0, 0), Vector2(1, 1)); s.IsEnable = false\n"
                 "return s.IsEnable, s.HitPlaneDis"),
            "false,100.0");
}

}  // namespace
