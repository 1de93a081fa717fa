/*
 * Writes a texture page, an atlas and a skeleton to the test's folder, so that a derived test can
 * load "Crate/crate" from its first line. The three describe one another: the filled areas must
 * match the atlas's rectangles, and the skeleton names the atlas's regions. Tests probe pixels
 * worked out from these numbers, so a change here moves what they expect to see.
 */
#pragma once

#include "kiln/assets/resources.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/skeleton/skeleton_asset.h"
#include "support/engine_test.h"

namespace test {

/// A crate whose lid opens: a 64x64 page with a red body at the bottom left, a green lid lying rotated beside it and a
/// blue trimmed flag above, which a two-bone mesh bends.
class SkeletonTest : public EngineTest {
 protected:
  // Pure colours, so that an undimmed picture can be compared exactly.
  static constexpr kiln::Color32 kRed{255, 0, 0, 255};
  static constexpr kiln::Color32 kGreen{0, 255, 0, 255};
  static constexpr kiln::Color32 kBlue{0, 0, 255, 255};

  SkeletonTest() {
    kiln::Pixels page(64, 64);
    Fill(page, {0, 0, 32, 32}, kRed);
    Fill(page, {32, 0, 16, 32}, kGreen);
    Fill(page, {0, 32, 20, 10}, kBlue);
    folder.Write("resources/Crate/page.png", page.EncodePng());
    folder.Write("resources/Crate/crate_atlas.atlas", kAtlas);
    WriteSkeleton("Crate/crate", kCrate);
  }

  // The right and top edges are excluded, and nothing is clipped, so the area must lie within the
  // picture.
  static void Fill(kiln::Pixels& pixels, kiln::PixelRect area, kiln::Color32 color) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) pixels.At(x, y) = color;
    }
  }

  // The name goes without its extension, in the same form as Load takes it. Tests also use this to
  // write broken skeletons.
  void WriteSkeleton(const std::string& name, std::string_view json) {
    folder.Write("resources/" + name + ".skeleton", json);
  }

  static std::shared_ptr<kiln::SkeletonAsset> Load(std::string_view name = "Crate/crate") {
    return kiln::Resources::Load<kiln::SkeletonAsset>(name);
  }

  // The lid is stored on its side: 16 by 32 on the page, 32 by 16 when shown. The flag is the
  // middle of a 40 by 20 picture, with 10 pixels trimmed at either side and 5 above and below, so
  // it stays centred.
  static constexpr std::string_view kAtlas = R"({"pages": [{
    "texture": {"asset": "Assets/Resources/Crate/page.png"},
    "regions": {"body": {"rect": [0, 0, 32, 32]},
                "lid": {"rect": [32, 0, 16, 32], "rotated": true},
                "flag": {"rect": [0, 32, 20, 10], "untrimmedSize": [40, 20], "offset": [10, 5]}}}]})";

  // The slots are drawn in order, which puts the flag in front. Its left corners follow "lid" and
  // its right ones "tip", 100 pixels along, so turning "tip" alone, as "wave" does, bends the
  // mesh. "open" lasts one second: the lid's bone turns by 90 degrees and rises by 100 while the
  // lid fades.
  static constexpr std::string_view kCrate = R"({
    "atlases": [{"asset": "Assets/Resources/Crate/crate_atlas.atlas"}],
    "bones": [{"name": "root"}, {"name": "lid", "parent": "root", "position": [0, 100]},
              {"name": "tip", "parent": "lid", "position": [100, 0]}],
    "slots": [{"name": "body", "bone": "root", "attachment": "body"},
              {"name": "lid", "bone": "lid", "attachment": "lid", "color": "#FFFFFF"},
              {"name": "flag", "bone": "lid", "attachment": "flag"}],
    "meshes": {"flag": {"bone": "lid", "vertices": [[0, 0], [100, 0], [100, 20], [0, 20]],
                        "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]], "triangles": [0, 1, 2, 0, 2, 3],
                        "weights": [{"lid": 1}, {"tip": 1}, {"tip": 1}, {"lid": 1}]}},
    "skins": {"default": [{"slot": "body", "name": "body", "position": [0, 50], "size": [100, 100]},
                          {"slot": "lid", "name": "lid", "position": [0, 8]},
                          {"slot": "flag", "name": "flag", "mesh": "flag"}],
              "blue": [{"slot": "body", "name": "body", "region": "flag", "position": [0, 50]}]},
    "animations": {
      "open": {"bones": {"lid": {"rotation": [[0, 0], [1, 90]], "position": [[0, [0, 0], "QuadIn"], [1, [0, 100]]]}},
               "slots": {"lid": {"color": [[0, "#FFFFFF"], [1, "#FFFFFF00"]], "attachment": [[0.5, ""]]}}},
      "wave": {"bones": {"lid": {"rotation": [[0, 10]]}, "tip": {"rotation": [[0, 0], [0.5, 90]]}}}}})";
};

}  // namespace test
