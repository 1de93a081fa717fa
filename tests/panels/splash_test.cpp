/*
 * Checks the static splash: its size against the view, its picture or plain colour, and the rule
 * that one splash may be shown at a time. Show puts it up within the same frame, and Hide starts a
 * fade that ends in its removal. The pictures are read from the shipped folder, which the fixture
 * fills before any splash is shown.
 */
#include <cmath>

#include "kiln/graphics/textures/pixels.h"
#include "kiln/system/files.h"
#include "panel_test.h"
#include "panels/launch/static_splash.h"

namespace plumwick::test {
namespace {

using kiln::Ref;
using testing::ElementsAre;

class SplashTest : public PanelTest {
 protected:
  // Only a landscape picture is written, so a portrait screen finds none. Its 400 x 300 pixels
  // make it 4:3, narrower than the 16:9 view.
  SplashTest() {
    std::filesystem::create_directories(folder / "shipped/Launch");
    kiln::ReplaceFile(folder / "shipped/Launch/Default-Landscape.png",
                      kiln::Pixels(400, 300, {220, 40, 60, 255}).EncodePng());
  }

  /// The newest splash.
  static Ref<StaticSplash> Shown() {
    const std::vector<Ref<StaticSplash>> splashes = kiln::SceneObject::FindAllOfType<StaticSplash>();
    return splashes.empty() ? nullptr : splashes.back();
  }
};

TEST_F(SplashTest, CoversTheViewAtOnceAndFadesAwayAfterHide) {
  StaticSplash::Show("Launch");
  const Ref<StaticSplash> splash = Shown();
  ASSERT_TRUE(splash) << "in the same frame";
  // A view that opens 60 degrees is 2 * tan(30°), about 1.155, high at distance 1 and so about
  // 2.053 wide at 16:9. Filling that width makes the picture about 1.540 high, more than the view.
  const float height = 2 * std::tan(glm::radians(30.0f)), width = height * 16 / 9;
  const kiln::Vector3 scale = splash->mSplashQuad->GetTransform().LocalScale();
  EXPECT_NEAR(scale.x, width, 1e-3f) << "a 4:3 picture fills a wider view's width";
  EXPECT_NEAR(scale.y, width * 3 / 4, 1e-3f) << "and is cut at the top and bottom";
  const kiln::Pixels screen = kiln::Screen::Capture();
  const kiln::Color32 middle = screen.At(640, 360);
  EXPECT_EQ(middle.r, 220);
  EXPECT_EQ(middle.g, 40);

  StaticSplash::Show("Launch");
  EXPECT_THAT(TakeErrors(), ElementsAre("仅能存在一个静态Splash!"));
  // Hide frees the place at once, though the old splash is still fading, so the next Show logs no
  // error.
  StaticSplash::Hide();
  StaticSplash::Show("Launch");
  const Ref<StaticSplash> next = Shown();
  Advance(0.6);
  EXPECT_FALSE(splash) << "faded and gone";
  EXPECT_TRUE(next) << "a new one may come while the old one fades";
  StaticSplash::Hide();
  Advance(0.6);
  // The splash has already been hidden, so this call finds none to hide and logs the error.
  StaticSplash::Hide();
  EXPECT_THAT(TakeErrors(), ElementsAre("需要先调用StaticSplash.Show"));
}

TEST_F(SplashTest, WithoutAPictureTheQuadFillsTheViewInItsColour) {
  kiln::Screen::SetSize(720, 1280);  // looks for the portrait picture, which is missing
  StaticSplash::Show("Launch");
  const Ref<StaticSplash> splash = Shown();
  ASSERT_TRUE(splash);
  // Without a picture there is no ratio to keep, so the quad takes the view's own size: about
  // 1.155 high and 0.650 wide.
  const float height = 2 * std::tan(glm::radians(30.0f));
  EXPECT_NEAR(splash->mSplashQuad->GetTransform().LocalScale().y, height, 1e-3f);
  EXPECT_NEAR(splash->mSplashQuad->GetTransform().LocalScale().x, height * 720 / 1280, 1e-3f);
}

}  // namespace
}  // namespace plumwick::test
