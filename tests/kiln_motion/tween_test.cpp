/*
 * Checks curves, eases, tweens and motion clips against figures worked out by hand. The curve and
 * ease tests need no engine; the rest share a fixture that offers a box, its transform and a lamp
 * to animate, reached from C++ by members and from scripts by the globals box and t. Tweens are
 * built as a chain of calls and move as frames pass, so values are read after a Step or Advance.
 */
#include "kiln/tween/clip_player.h"
#include "kiln/tween/tweens.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using testing::ElementsAre;
using testing::HasSubstr;

class Lamp : public Component {
 public:
  static void Describe(Class<Lamp>& c) {
    c.Field("color", &Lamp::color)
        .Method(
            "Note", [](Lamp& self, std::string text) { self.notes += text; }, kMessage);
  }

  Color color = Color::White();
  std::string notes;
};
KILN_CLASS(Lamp);

class Tweening : public test::EngineTest {
 protected:
  Tweening() { Eval("box = SceneObject.Find('Box'); t = box.transform"); }

  float X() const { return place.Position().x; }

  // Members are initialised in this order: place and lamp need box, and the constructor body runs
  // last, when the script can find it.
  Ref<SceneObject> box = SceneObject::Create("Box");
  Transform& place = box->GetTransform();
  Ref<Lamp> lamp = box->AddComponent<Lamp>();
};

TEST(Curves, FollowTheirKeysInEachShapeAndHoldTheirEnds) {
  Curve curve({{3, 10}, {1, 2}});
  EXPECT_EQ(curve.Evaluate(0), 2);
  EXPECT_EQ(curve.Evaluate(NAN), 2);
  EXPECT_EQ(curve.Evaluate(9), 10);
  // At 1.5 a quarter of the way from key 1 to key 3 is done. Smooth turns 0.25 into 3/16 - 1/32 =
  // 0.15625, so 2 + 8 * 0.15625 = 3.25; linear gives 2 + 8 * 0.25 = 4.
  for (const auto& [shape, value] :
       {std::pair(Curve::Shape::kSmooth, 3.25f), {Curve::Shape::kLinear, 4}, {Curve::Shape::kStepped, 2}}) {
    curve.shape = shape;
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), value);
  }
  EXPECT_FLOAT_EQ(Curve::Linear(0, 0, 2, 8).Evaluate(0.5f), 2);
  EXPECT_THROW(curve.AddKey({NAN, 0}), Error);
}

TEST(Eases, EachOutMirrorsItsInAndEachInOutPassesTheMiddle) {
  // Relies on the enum listing its families as in, out, in-out from kSineIn to kBounceIn. The
  // mirror is in(0.3) = 1 - out(0.7).
  for (int in = static_cast<int>(Ease::kSineIn); in <= static_cast<int>(Ease::kBounceIn); in += 3) {
    EXPECT_NEAR(Evaluate(Ease(in), 0.3f), 1 - Evaluate(Ease(in + 1), 0.7f), 1e-4) << NameOf(Ease(in));
    EXPECT_NEAR(Evaluate(Ease(in + 2), 0.5f), 0.5f, 1e-4) << NameOf(Ease(in));
  }
  EXPECT_LT(Evaluate(Ease::kBackIn, 0.3f), 0);
}

TEST_F(Tweening, TakesItsStartAfterTheDelayAndCompletesOnTime) {
  Eval("Tweens.Move(t, Vector3(10, 0, 0), 0.5):After(0.5):OnComplete(function() ended = Time.frameCount end)");
  Step(10);
  place.SetPosition({2, 0, 0});
  Step(35);
  // Frame 45 is half way through the move, which runs from frame 30 to 60. 8 is 0.75 of the way
  // from 2 to 10; a start taken before the delay would give 7.5.
  EXPECT_NEAR(X(), 8, 1e-4);
  Step(60);
  EXPECT_EQ(X(), 10);
  EXPECT_EQ(Eval("return ended"), "60");
}

TEST_F(Tweening, LoopsPausesAndEndsAYoyoWhereItBegan) {
  const TweenHandle yoyo = Tweens::To(place, "localPosition.x", 4, 1)->Eased(Ease::kLinear)->Yoyo(2);
  Tweens::Spin(place, {0, 0, 360}, 1)->Eased(Ease::kLinear)->Repeat();
  Advance(1.25);
  // At 1.25 s the yoyo is a quarter of the way back from 4, at 3. The spin is not paused and
  // reaches 3.75 turns, hence 270 degrees; the last 0.75 s completes the return.
  yoyo->Pause();
  Advance(2.5);
  EXPECT_NEAR(X(), 3, 1e-4);
  EXPECT_NEAR(place.EulerAngles().z, 270, 0.01);
  yoyo->Resume();
  Advance(0.75);
  EXPECT_TRUE(yoyo->IsDone());
  EXPECT_EQ(X(), 0);
}

TEST_F(Tweening, MovesBlendRotationsTakeTheShortWayAndShakesComeBack) {
  Tweens::MoveBy(place, {4, 0, 0}, 1);
  Tweens::MoveBy(place, {1, 2, 0}, 0.5f);
  Tweens::Rotate(place, {0, 0, 340}, 2)->Eased(Ease::kLinear);
  // The two moves add up to (5, 2, 0). From 0 to 340 the short way is -20 degrees over 2 s, so
  // after 1 s it is at -10, read back as 350.
  Advance(1);
  EXPECT_LT(glm::distance(place.Position(), Vector3(5, 2, 0)), 1e-4);
  EXPECT_NEAR(place.EulerAngles().z, 350, 0.01);

  const Vector3 rest = place.Position();
  float widest = 0;
  Tweens::ShakePosition(place, {30, 0, 0}, 0.2f, 50)->OnUpdate([&] {
    widest = std::max(widest, std::abs(X() - rest.x));
    EXPECT_EQ(place.Position().y, rest.y);
  });
  Advance(0.2);
  EXPECT_THAT(widest, testing::AllOf(testing::Gt(1), testing::Le(30)));
  EXPECT_EQ(place.Position(), rest);
}

TEST_F(Tweening, RoutinesAwaitTweensInSequence) {
  // The lamp comes as a parameter because the closure is a temporary: captures would dangle once
  // the coroutine is suspended and this statement ends.
  lamp->StartRoutine([](Lamp& self) -> Routine {
    co_await Tweens::Fade(self, 0.5f, 0.1f)->Eased(Ease::kBackOut)->Named("fade")->After(0.1f);
    co_await Tweens::Tint(self, Color::Black(), 9)->Named("tint");
    self.notes = "done";
  }(*lamp));
  Eval("t:StartRoutine(function() coroutine.yield(Tweens.Scale(t, 3, 0.1)); seen = t.localScale.y end)");
  Advance(0.2);
  EXPECT_EQ(lamp->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(Eval("return seen"), "3.0");
  Step(2);
  // The tint would last 9 s, so reaching the routine's last line this soon means that a kill ends
  // the wait too.
  Tweens::KillNamed("tint");
  Step();
  EXPECT_EQ(lamp->notes, "done");
}

TEST_F(Tweening, AKilledOrOrphanedTweenNeverCompletes) {
  for (const char* end : {"Tweens.Kill(o.transform)", "Tweens.Kill(o)", "Tweens.KillNamed('n')", "tween:Kill()",
                          "o:DestroyNow()", "owner:DestroyNow()"}) {
    // The placeholder puts the ending inside OnUpdate, so the tween is ended from its own callback
    // in the frame where its zero duration would complete it. The Number tween belongs to box and
    // adds 10; a completion would make that 11.
    Eval(fmt::format(R"(
      o, owner, calls = SceneObject('O'), SceneObject('Owner'), 0
      tween = Tweens.Spin(o.transform, Vector3.one, 0):Named('n'):OwnedBy(owner)
      tween:OnUpdate(function() {} end):OnComplete(function() calls = calls + 1 end)
      Tweens.Number(box, 0, 10, 0, function(n) calls = calls + n end))",
                     end));
    Step(2);
    EXPECT_EQ(Eval("return tween.isDone, calls"), "true,10.0") << end;
  }
}

TEST_F(Tweening, BadArgumentsFailAtOnceAndAFailingCallbackOnlyOnce) {
  for (const char* call : {"Move(t, Vector3(0/0, 0, 0), 1)", "Scale(t, 1, -1)", "Scale(t, 1, 0/0)", "Scale(nil, 1, 1)",
                           "To(t, 'worldScale.x', 1, 1)", "To(t, 'position.q', 1, 1)", "To(t, 'Find', 1, 1)",
                           "To(t, '', 1, 1)", "To(t, 'position', 'far', 1)", "Fade(t, 0, 1)", "ShakeScale(t, 1/0, 1)",
                           "ShakeScale(t, 1, 1/0)", "Spin(t, Vector3.one, 1):Repeat(0)"}) {
    EXPECT_NE(ErrorOf(std::string("Tweens.") + call), "") << call;
  }
  Eval("Tweens.Number(t, 0, 1, 1, function() error('oops') end)");
  Step(5);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("oops")));
}

TEST_F(Tweening, AClipIsHeldAtAPlaceOrPlaysOnAndSendsItsEvents) {
  folder.Write("resources/scroll.asset", R"({"type": "MotionClip", "loop": true,
    "tracks": [
      {"object": "Cell", "component": "Transform", "property": "localScale",
       "curves": [{"keys": [[0, 0], [2, 4]], "shape": "Linear"}]},
      {"component": "Lamp", "property": "color.a", "curves": [{"keys": [[0, 1], [1, 0]]}]},
      {"object": "Gone", "property": "active"}],
    "events": [{"time": 0, "method": "Note", "argument": "a"}, {"time": 2, "method": "Note", "argument": "z"}]})");
  const Ref<SceneObject> object = Spawn(R"({"children": [{"name": "Cell"}], "components": [{"type": "Lamp"},
    {"type": "ClipPlayer", "speed": 0, "clips": [{"asset": "Assets/Resources/scroll.asset"}]}]})");
  const Ref<ClipPlayer> player = object->GetComponent<ClipPlayer>();
  // The clip lasts 2 s, so 0.25 holds it at 0.5 s: the scale is 0.5 * 2 = 1 and the alpha is half
  // way from 1 to 0.
  player->Play("scroll", 0.25f);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Gone")));
  Advance(1);
  EXPECT_EQ(object->GetTransform().Child(0).LocalScale(), Vector3(1));
  EXPECT_EQ(object->GetComponent<Lamp>()->color.a, 0.5f);

  player->SetSpeed(2);
  Advance(2);
  // 2 s at double speed are two laps, from 0.5 s back to 0.5 s. Both cross the end and then the
  // start, so z comes before a.
  EXPECT_EQ(object->GetComponent<Lamp>()->notes, "zaza");
  EXPECT_NEAR(player->NormalizedTime(), 0.25f, 1e-3);
  EXPECT_THROW(player->Play("other"), Error);
}

}  // namespace
