/*
 * Opens the panels on four screen shapes in both languages and measures where their graphics land
 * in pixels. The table of shots holds a function that opens each panel, and both test classes use
 * it. One checks that the parts lie on the screen and that labels are large enough. The other
 * looks a shot up by its name and checks that chosen parts keep apart and that pictures keep their
 * proportions. Screen size and language must be set before a panel is opened, since the opening
 * functions read them.
 */
#include <cstdlib>
#include <filesystem>

#include "core/text/i18n.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/ui/graphic.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"
#include "panel_test.h"
#include "panels/album/load_from_album_script.h"
#include "panels/base/video_offer.h"
#include "panels/bonus/daily_bonus_manager.h"
#include "panels/coins/claim_coin_script.h"
#include "panels/gate/parent_control_script.h"
#include "panels/notice/show_notify_script.h"
#include "panels/settings/game_setting_panel_script.h"
#include "panels/viewer/view_screen_photo_script.h"

namespace plumwick::test {
namespace {

using kiln::Ref;
using kiln::Texture;

std::shared_ptr<Texture> Picture(const std::string& name) { return kiln::Resources::Load<Texture>("Art/" + name); }

// Keeps the order of the names, which is the order in which the bonus panel gives the gifts out.
std::vector<std::shared_ptr<Texture>> Gifts(std::initializer_list<const char*> names) {
  std::vector<std::shared_ptr<Texture>> gifts;
  for (const char* name : names) gifts.push_back(Picture(std::string("Gifts/") + name));
  return gifts;
}

/// Opens a panel and gives its root, once it has settled.
using Opener = std::function<Ref<kiln::SceneObject>(PanelTest& test, Ref<kiln::Canvas> canvas)>;

// The name identifies the shot in three places: the test's name, the screenshot's file name and
// the look-up from a Layout.
struct Shot {
  const char* name;
  Opener open;
  /// Opened on the screen turned the other way, which then turns to the test's.
  bool isOpenedTurned = false;
};

// The orientation is worked out inside each function, when it runs, so it follows the screen of
// the case at hand. The daily bonus takes no canvas, so its functions ignore theirs.
const Shot kShots[] = {
    {"daily_bonus",
     [](PanelTest&, Ref<kiln::Canvas>) {
       return Ref<kiln::SceneObject>(
           &DailyBonusManager::Show(Gifts({"coins", "lollipop", "balloons", "cupcake", "crown"}), Gifts({"teddy"}),
                                    {30}, "Default", nullptr, nullptr, kiln::Screen::Width() > kiln::Screen::Height())
                ->Object());
     }},
    {"daily_bonus_turned",
     [](PanelTest&, Ref<kiln::Canvas>) {
       // This runs while width and height are swapped. For the 1024 x 768 case the panel is opened
       // at 768 x 1024, as a portrait one, and has to cope with the turn to landscape.
       return Ref<kiln::SceneObject>(
           &DailyBonusManager::Show(Gifts({"coins", "lollipop", "balloons", "cupcake", "crown"}), Gifts({"teddy"}),
                                    {30}, "Default", nullptr, nullptr, kiln::Screen::Width() > kiln::Screen::Height())
                ->Object());
     },
     true},
    {"claim_coins",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       return Ref<kiln::SceneObject>(&ClaimCoinManager::Show(kiln::Screen::Width() > kiln::Screen::Height(),
                                                             Picture("Gifts/coins_small"), 50, nullptr, canvas)
                                          ->Object());
     }},
    {"parent_gate",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       return Ref<kiln::SceneObject>(
           &ParentControlManager::Show(kiln::Screen::Width() > kiln::Screen::Height(), nullptr, canvas)->Object());
     }},
    {"settings",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       return Ref<kiln::SceneObject>(&GameSettingManager::Show(
                                          "p", "t", "f", [] {}, canvas, "app", "r", "w", "c")
                                          ->Object());
     }},
    {"notice",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       // The info picture is chosen by language at this moment, so a later change of language
       // would not reach it.
       return Ref<kiln::SceneObject>(
           &ShowNotifyManager::Show(Picture("Promotion/banner"),
                                    Picture(I18N::isChinese() ? "Promotion/more_games_zh" : "Promotion/more_games_en"),
                                    Picture("Mascot/cheer"), nullptr, canvas)
                ->Object());
     }},
    {"album",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       return Ref<kiln::SceneObject>(&LoadFromAlbumManager::Show(nullptr, nullptr, nullptr, canvas)->Object());
     }},
    {"screenshot_viewer",
     [](PanelTest&, Ref<kiln::Canvas> canvas) {
       const std::shared_ptr<Texture> picture = Picture(
           kiln::Screen::Width() > kiln::Screen::Height() ? "Splash/Default-Landscape" : "Splash/Default-Portrait");
       return Ref<kiln::SceneObject>(&ViewScreenPhotoManager::Show(picture, Picture("Gifts/present_small"), nullptr,
                                                                   nullptr, nullptr, nullptr, canvas)
                                          ->Object());
     }},
};

// Shares its name with kiln::Screen, which is why the engine's class is written out in full
// throughout.
struct Screen {
  const char* name;
  int width, height;
};

// Two shapes, each in landscape and portrait. The name states the ratio: 1300 / 600 is the same as
// 19.5 / 9, about 2.17.
constexpr Screen kScreens[] = {{"4x3", 1024, 768}, {"19.5x9", 1300, 600}, {"3x4", 768, 1024}, {"9x19.5", 600, 1300}};

/// Where the rectangle lies on the screen.
kiln::Rect ScreenArea(const kiln::Graphic& graphic) {
  // With no canvas or no camera to draw it, the corners are taken as screen points already.
  const Ref<kiln::Canvas> canvas = graphic.GetCanvas();
  const Ref<kiln::Camera> camera = canvas ? canvas->RenderCamera() : nullptr;
  // Starts with low above high, so the first corner sets both. Taking the extremes of all corners
  // also gives a rotated graphic its enclosing upright rectangle.
  kiln::Vector2 low{1e9f}, high{-1e9f};
  for (const kiln::Vector3& corner : graphic.GetRect().WorldCorners()) {
    const kiln::Vector3 point = camera ? camera->WorldToScreenPoint(corner) : corner;
    low = glm::min(low, kiln::Vector2(point));
    high = glm::max(high, kiln::Vector2(point));
  }
  return kiln::Rect::Between(low, high);
}

// Parameters are the shot, the screen and whether the language is Chinese: 8 shots, 4 screens and
// 2 languages make 64 cases.
class LookTest : public PanelTest, public testing::WithParamInterface<std::tuple<Shot, Screen, bool>> {};

// Every panel keeps what it shows on the screen, in both orientations, both languages and at both extremes of shape.
// With PLUMWICK_PANEL_SHOTS set to a folder, it also leaves a screenshot of each there, for the sheet in docs/.
TEST_P(LookTest, EveryPartOfThePanelIsOnTheScreen) {
  const auto& [shot, screen, isChinese] = GetParam();
  // The scene that the fixture starts with is given up for one of this case's size, before
  // anything is opened in it.
  canvas->Object().Destroy();
  MakeScene(screen.width, screen.height);
  SetChinese(isChinese);
  if (shot.isOpenedTurned) kiln::Screen::SetSize(screen.height, screen.width);
  const Ref<kiln::SceneObject> panel = shot.open(*this, canvas);
  if (shot.isOpenedTurned) {
    // The panel gets a second in the wrong orientation before the screen turns under it.
    Advance(1);
    kiln::Screen::SetSize(screen.width, screen.height);
  }
  // The opening animation has to be over, or parts would be measured while still small or on their
  // way.
  Advance(3.5);
  ASSERT_TRUE(panel);
  for (const Ref<kiln::Graphic>& graphic : panel->GetComponentsInChildren<kiln::Graphic>()) {
    const kiln::Rect area = ScreenArea(*graphic);
    // Whatever covers the screen to within a pixel is a backdrop and may reach past the edges.
    if (area.width >= screen.width - 1 && area.height >= screen.height - 1) continue;  // the dimmed screen
    // Allows two pixels of overhang on each side: on 1024 x 768, x may run from -2 to 1026 and y
    // from -2 to 770.
    const kiln::Rect screenArea{-2, -2, screen.width + 4.f, screen.height + 4.f};
    EXPECT_TRUE(screenArea.Contains(area.Min()) && screenArea.Contains(area.Max()))
        << graphic->Object().Name() << " of " << shot.name << " lies at " << area.x << ", " << area.y << " size "
        << area.width << " x " << area.height;
    // Text must have a font size of at least 18 to be readable. Empty labels show nothing and are
    // passed over.
    if (const auto* label = dynamic_cast<const kiln::Text*>(graphic.Get()); label && !label->text.empty()) {
      EXPECT_GE(label->fontSize, 18) << label->text;
    }
  }
  if (const char* shots = std::getenv("PLUMWICK_PANEL_SHOTS")) {
    std::filesystem::create_directories(shots);
    // Gives names such as claim_coins_4x3_zh.png.
    kiln::Screen::SaveScreenshot(std::string(shots) + "/" + shot.name + "_" + screen.name +
                                 (isChinese ? "_zh" : "_en") + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, LookTest,
                         testing::Combine(testing::ValuesIn(kShots), testing::ValuesIn(kScreens), testing::Bool()),
                         [](const auto& test) {
                           std::string name = std::string(std::get<0>(test.param).name) + "_" +
                                              std::get<1>(test.param).name + (std::get<2>(test.param) ? "_zh" : "_en");
                           // GoogleTest allows only letters, digits and underscores in a
                           // parameter's name, so "notice_19.5x9_en" becomes "notice_19_5x9_en".
                           std::ranges::replace(name, '.', '_');
                           return name;
                         });

/// The parts of a panel that must keep apart, each with the scale it pulses to, and the pictures that must keep their
/// textures' shape, by their paths under the panel.
struct Layout {
  const char* shot;
  // The number is the largest scale the part reaches, 1 for one that does not pulse.
  std::vector<std::pair<const char*, float>> parts;
  std::vector<const char*> pictures;
};

// Paths start below the panel's root and must match its object names, or the look-up in the test
// fails.
const Layout kLayouts[] = {
    {"claim_coins",
     {{"Container/Ribbon", 1},
      {"Container/closeBtn", 1},
      {"Container/Coin", 1},
      {"Container/Count", 1},
      {"Container/Get", VideoOffer::kPulseScale},
      {"Container/Thanks", 1}},
     {"Container/Coin"}},
    {"notice",
     {{"Container/Frame", 1},
      {"Container/Title", 1},
      {"Container/Info", 1},
      {"Container/Go", 1.1f},
      {"Container/closeBtn", 1}},
     {"Container/Frame/Main", "Container/Title", "Container/Info"}},
};

class LayoutTest : public PanelTest, public testing::WithParamInterface<std::tuple<Layout, Screen, bool>> {};

// The coin never meets the get button at the height of its pulse, nor a picture another part, and no picture is
// squashed into its room.
TEST_P(LayoutTest, NoPartTouchesAnotherAndPicturesKeepTheirShape) {
  const auto& [layout, screen, isChinese] = GetParam();
  canvas->Object().Destroy();
  MakeScene(screen.width, screen.height);
  SetChinese(isChinese);
  // The result is used without a check for a miss, so a layout's name must be that of an entry in
  // kShots.
  const Shot& shot = *std::ranges::find_if(kShots, [&](const Shot& s) { return std::string(s.name) == layout.shot; });
  const Ref<kiln::SceneObject> panel = shot.open(*this, canvas);
  Advance(3.5);
  ASSERT_TRUE(panel);
  std::vector<std::pair<std::string, kiln::Rect>> areas;
  for (const auto& [path, pulse] : layout.parts) {
    const Ref<kiln::Transform> part = panel->GetTransform().Find(path);
    ASSERT_TRUE(part) << path;
    kiln::Rect area = ScreenArea(*part->Object().GetComponent<kiln::Graphic>());
    // The part may be caught anywhere in its pulse. Dividing by its present scale and multiplying
    // by the largest gives its size at the peak: at scale 1.05 with a peak of 1.1, a width of 105
    // becomes 110.
    const float grown = pulse / part->LocalScale().x;
    // Grows the area evenly about its centre.
    area = kiln::Rect::Between(area.Center() - area.Size() * grown / 2.f, area.Center() + area.Size() * grown / 2.f);
    areas.emplace_back(path, area);
  }
  constexpr float kGap = 2;  // pixels
  for (size_t i = 0; i < areas.size(); ++i) {
    // Starting at i + 1 compares each pair once and no part with itself.
    for (size_t j = i + 1; j < areas.size(); ++j) {
      const kiln::Rect& a = areas[i].second;
      const kiln::Rect& b = areas[j].second;
      // A gap on one axis is enough. If one part ends at x = 100, the other may start at 102 but
      // not at 101, unless they are apart in y.
      const bool isApart = a.Max().x + kGap <= b.Min().x || b.Max().x + kGap <= a.Min().x ||
                           a.Max().y + kGap <= b.Min().y || b.Max().y + kGap <= a.Min().y;
      EXPECT_TRUE(isApart) << areas[i].first << " meets " << areas[j].first;
    }
  }
  for (const char* path : layout.pictures) {
    const Ref<kiln::RawImage> picture = panel->GetTransform().Find(path)->Object().GetComponent<kiln::RawImage>();
    ASSERT_TRUE(picture && picture->texture) << path;
    const kiln::Vector2 shown = ScreenArea(*picture).Size();
    const kiln::Vector2 texture = picture->texture->Size();
    // The tolerance is 2% of the texture's own ratio: a 200 x 100 texture may be shown at anything
    // from 1.96 to 2.04.
    EXPECT_NEAR(shown.x / shown.y, texture.x / texture.y, 0.02f * texture.x / texture.y) << path << " is squashed";
  }
}

// Two layouts on four screens in two languages make 16 cases, named after the shot that each
// layout borrows.
INSTANTIATE_TEST_SUITE_P(Panels, LayoutTest,
                         testing::Combine(testing::ValuesIn(kLayouts), testing::ValuesIn(kScreens), testing::Bool()),
                         [](const auto& test) {
                           std::string name = std::string(std::get<0>(test.param).shot) + "_" +
                                              std::get<1>(test.param).name + (std::get<2>(test.param) ? "_zh" : "_en");
                           std::ranges::replace(name, '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace plumwick::test
