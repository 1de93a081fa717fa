/*
 * Checks how 2D bone skeletons are loaded, posed and turned into vertices, from a JSON file and
 * its atlas to the geometry that is drawn. Most tests load the fixture's asset, build a Skeleton
 * on it, change its skin, bones or animation, and read back the pose or the rebuilt geometry.
 * Expected positions are in units, at 100 pixels to the unit, while region sizes stay in pixels.
 * The last two tests feed in broken files and expect a logged message or an Error, not a crash.
 */
#include <nlohmann/json.hpp>

#include "kiln/assets/asset_source.h"
#include "kiln/skeleton/skeleton_animator.h"
#include "skeleton_fixture.h"

namespace {

using namespace kiln;
using testing::ElementsAre, testing::HasSubstr, testing::Pointwise;

// The comparison fails for a NaN coordinate too, since a NaN distance is not less than anything.
MATCHER_P(NearVector, expected, "") { return glm::distance(Vector2(arg), Vector2(expected)) < 1e-4f; }
// The form Pointwise needs: it hands over each actual and expected element as a pair.
MATCHER(NearVectors, "") { return glm::distance(Vector2(std::get<0>(arg)), Vector2(std::get<1>(arg))) < 1e-4f; }

class SkeletonModel : public test::SkeletonTest {};

TEST_F(SkeletonModel, TheFileGivesBonesSlotsSkinsAndRegionsInUnits) {
  const auto asset = Load();
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->bones.size(), 3u);
  // Parents are indices into `bones`. Bone 2 hangs from bone 1, which later tests rely on when
  // they move bone 1 and expect bone 2 to come along.
  EXPECT_EQ(asset->bones[2].parent, 1);
  EXPECT_THAT(asset->bones[1].placement.position, NearVector(Vector2(0, 1)));
  EXPECT_EQ(asset->slots[1].bone, 1);

  const auto lid = asset->FindRegion("lid");
  ASSERT_TRUE(lid);
  EXPECT_TRUE(lid->isRotated);
  EXPECT_EQ(lid->size, Vector2(32, 16)) << "sizes are of the upright picture";

  Skeleton skeleton(asset);
  const auto* body = dynamic_cast<const RegionAttachment*>(skeleton.slots[0].attachment.get());
  ASSERT_TRUE(body);
  EXPECT_THAT(body->size, NearVector(Vector2(1, 1)));
  // The lid is 32x16 pixels, which at 100 pixels to the unit makes 0.32 x 0.16.
  const auto* lidPicture = dynamic_cast<const RegionAttachment*>(skeleton.slots[1].attachment.get());
  ASSERT_TRUE(lidPicture);
  EXPECT_THAT(lidPicture->size, NearVector(Vector2(0.32f, 0.16f))) << "without a size, the picture's";
  EXPECT_TRUE(dynamic_cast<const MeshAttachment*>(skeleton.slots[2].attachment.get()));
  EXPECT_EQ(asset->atlases[0]->Materials()[0]->MainTexture()->Width(), 64);
}

TEST_F(SkeletonModel, PicturesMakeOneMoreAtlasOfAPageAndARegionEach) {
  WriteSkeleton("Crate/plain", R"({"pictures": [{"asset": "Assets/Resources/Crate/page.png"}],
      "atlases": [{"asset": "Assets/Resources/Crate/crate_atlas.atlas"}],
      "bones": [{"name": "root"}], "slots": [{"name": "all", "bone": "root", "attachment": "page"}],
      "skins": {"default": [{"slot": "all", "name": "page"}, {"slot": "all", "name": "lid"}]}})");
  const auto asset = Load("Crate/plain");
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->atlases.size(), 2u) << "the atlases first, then the pictures'";
  const auto region = asset->atlases[1]->FindRegion("page");
  ASSERT_TRUE(region);
  EXPECT_EQ(region->size, Vector2(64, 64));
  // The region made for a plain picture covers its whole page, so the picture's top right corner
  // is also the page's.
  EXPECT_THAT(region->UvAt({1, 1}), NearVector(Vector2(1, 1)));
  EXPECT_EQ(asset->atlases[1]->Materials()[0]->name, "page");
  EXPECT_EQ(asset->atlases[1]->Materials()[0]->shader->shaderName, kSkeletonShader);
  Skeleton skeleton(asset);
  EXPECT_THAT(dynamic_cast<const RegionAttachment&>(*skeleton.slots[0].attachment).size, NearVector(Vector2(0.64f)));
}

TEST_F(SkeletonModel, RegionsMapPointsOfTheUntrimmedPictureOntoTheirPage) {
  const auto asset = Load();
  struct Case {
    const char* region;
    Vector2 point;
    Vector2 uv;
  };
  // On the 64x64 page the upright 32x16 lid takes 16 pixels across and 32 up. Going right in the
  // picture climbs the page by 32/64 = 0.5, and going up in it moves left by 16/64, from 0.75 to
  // 0.5. The flag is 40x20 untrimmed with its middle 20x10 kept at pixel (0, 32), so its point
  // (0.75, 0.75) lands on pixel (20, 42).
  const Case cases[] = {
      {"body", {0, 0}, {0, 0}},
      {"body", {1, 1}, {0.5f, 0.5f}},
      // Lying a quarter turn counter-clockwise: its bottom left is at the page's bottom right.
      {"lid", {0, 0}, {0.75f, 0}},
      {"lid", {1, 0}, {0.75f, 0.5f}},
      {"lid", {0, 1}, {0.5f, 0}},
      // Trimmed: only the middle half of it was kept.
      {"flag", {0.25f, 0.25f}, {0, 0.5f}},
      {"flag", {0.75f, 0.75f}, {20 / 64.0f, 42 / 64.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(asset->FindRegion(c.region)->UvAt(c.point), NearVector(c.uv)) << c.region << " " << c.point.x;
  }
  // The kept part is given in fractions of the untrimmed picture: it starts at 10/40 and 5/20 and
  // is half as wide and half as high.
  EXPECT_EQ(asset->FindRegion("flag")->KeptPart(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST_F(SkeletonModel, ARegionAttachmentDrawsOnlyWhatWasKeptOfItsPicture) {
  Skeleton skeleton(Load());
  // Choosing a skin leaves the slots as they are; the blue body shows up only through the reset
  // that follows.
  skeleton.SetSkinByName("blue");
  skeleton.ResetSlots();
  SkeletonGeometry geometry;
  skeleton.BuildGeometry(geometry);
  // The blue body is 40x20 untrimmed around (0, 50), of which the middle 20x10 was kept.
  EXPECT_THAT(
      std::vector(geometry.positions.begin(), geometry.positions.begin() + 4),
      Pointwise(NearVectors(), std::vector<Vector2>{{-0.1f, 0.45f}, {-0.1f, 0.55f}, {0.1f, 0.55f}, {0.1f, 0.45f}}));
  ASSERT_EQ(geometry.runs.size(), 1u) << "one page, one run";
  EXPECT_EQ(geometry.runs[0].end, geometry.indices.size());
  // Six indices each for the body, the lid and the flag's mesh.
  EXPECT_EQ(geometry.indices.size(), 18u);
}

TEST_F(SkeletonModel, AnAnimationPosesBonesAndSlotsOverTimeAndHoldsItsEnd) {
  // The animator writes its pose into this same skeleton, so the test can read the bones straight
  // after each call.
  const auto skeleton = std::make_shared<Skeleton>(Load());
  SkeletonAnimator animator(skeleton);
  std::vector<std::string> finished;
  animator.onFinished.Add(
      nullptr, [&](int track, const std::string& name) { finished.push_back(fmt::format("{} {}", track, name)); });
  animator.Play(0, "open", false);
  animator.Advance(0.5f);
  EXPECT_NEAR(skeleton->bones[1].rotation, 45, 1e-4);
  EXPECT_NEAR(skeleton->bones[1].position.y, 1 + 0.25f, 1e-4) << "setup plus the eased key";
  EXPECT_NEAR(skeleton->slots[1].color.a, 0.5f, 1e-4);
  EXPECT_FALSE(skeleton->slots[1].attachment) << "an empty name shows nothing";

  // These go on to 1.1 and then 2.1 seconds. A clip that does not loop stays on its last key, here
  // 90 degrees, and the second call must not report the end again.
  animator.Advance(0.6f);
  animator.Advance(1);
  EXPECT_THAT(finished, ElementsAre("0 open")) << "told once";
  EXPECT_NEAR(skeleton->bones[1].rotation, 90, 1e-4);

  // No Advance follows, so Stop itself has to put the setup pose back.
  animator.Stop(0);
  EXPECT_NEAR(skeleton->bones[1].rotation, 0, 1e-4) << "a stopped animation leaves the setup pose";
  EXPECT_NEAR(skeleton->slots[1].color.a, 1, 1e-4);
  EXPECT_TRUE(skeleton->slots[1].attachment);
  EXPECT_EQ(animator.AnimationOn(0), "");
  EXPECT_THROW(animator.Play(0, "fly", false), Error);
  // Nothing is expected of these times but that Advance returns: an exception would fail the test.
  for (const float odd : {-1.0f, NAN, INFINITY}) animator.Advance(odd);
}

TEST_F(SkeletonModel, AHigherTrackWinsAndALoopIsToldOfEachLap) {
  const auto skeleton = std::make_shared<Skeleton>(Load());
  SkeletonAnimator animator(skeleton);
  int laps = 0;
  // Both tracks report through the same event, so only track 1 is counted.
  animator.onFinished.Add(nullptr, [&](int track, const std::string&) { laps += track == 1; });
  // Track 1 is started first, so that the track's number has to decide and not which animation was
  // played last.
  animator.Play(1, "wave", true);
  animator.Play(0, "open", false);
  animator.Advance(0.3f);
  EXPECT_NEAR(skeleton->bones[1].rotation, 10, 1e-4) << "track 1 keys the lid too";
  // A lap of this animation takes 0.5 seconds and turns the bone by 90 degrees: 0.3 / 0.5 * 90 =
  // 54.
  EXPECT_NEAR(skeleton->bones[2].rotation, 54, 1e-3);
  // That makes 1.2 seconds in all. Laps end at 0.5 and 1.0, which leaves 0.2 seconds of the third,
  // or 36 degrees.
  for (int i = 0; i < 3; ++i) animator.Advance(0.3f);
  EXPECT_EQ(laps, 2);
  EXPECT_NEAR(skeleton->bones[2].rotation, 0.2f / 0.5f * 90, 1e-3) << "a loop goes round";

  // The pose is checked without another Advance, so Play has to clear what the old animation left
  // behind.
  animator.Play(1, "open", false);
  EXPECT_NEAR(skeleton->bones[2].rotation, 0, 1e-4) << "what the replaced animation keyed is back in the setup pose";
}

TEST_F(SkeletonModel, AWeightedMeshBendsWithItsBones) {
  const auto skeleton = std::make_shared<Skeleton>(Load());
  SkeletonGeometry geometry;
  // The geometry does not follow the bones by itself and is built anew for each check. The quads
  // of body and lid fill the first 8 positions, so the mesh starts at index 8.
  const auto flag = [&] {
    skeleton->BuildGeometry(geometry);
    return std::vector<Vector2>(geometry.positions.begin() + 8, geometry.positions.end());
  };
  EXPECT_THAT(flag(), Pointwise(NearVectors(), std::vector<Vector2>{{0, 1}, {1, 1}, {1, 1.2f}, {0, 1.2f}}));
  // The third corner lies 0.2 above (1, 1), and a quarter turn counter-clockwise takes it to 0.2
  // left of that point, (0.8, 1). The two left corners stay, as they do not hang on this bone.
  skeleton->bones[2].rotation = 90;
  EXPECT_THAT(flag(), Pointwise(NearVectors(), std::vector<Vector2>{{0, 1}, {1, 1}, {0.8f, 1}, {0, 1.2f}}));
  // Bone 1 moves from (0, 1) by one unit to the right. All four corners shift by that much, the
  // turned one included, because bone 2 is a child of bone 1.
  skeleton->bones[1].position = {1, 1};
  EXPECT_THAT(flag(), Pointwise(NearVectors(), std::vector<Vector2>{{1, 1}, {2, 1}, {1.8f, 1}, {1, 1.2f}}));
  // The trimmed picture's middle half: the mesh's corners lie outside what was kept.
  EXPECT_THAT(geometry.uvs[8], NearVector(Vector2(-10 / 64.0f, 27 / 64.0f)));
}

TEST_F(SkeletonModel, SkinsFallBackToTheDefaultAndClonesLinkMeshesOnlyWhenAsked) {
  Skeleton skeleton(Load());
  const std::shared_ptr<Attachment> defaultBody = skeleton.slots[0].attachment;
  skeleton.SetSkinByName("blue");
  EXPECT_EQ(skeleton.slots[0].attachment, defaultBody) << "slots show what they did until they are reset";
  skeleton.ResetSlots();
  EXPECT_EQ(skeleton.slots[0].attachment->region->name, "flag");
  EXPECT_EQ(skeleton.slots[1].attachment->name, "lid") << "what the skin lacks comes from the default";
  EXPECT_EQ(skeleton.Skin()->name, "blue");
  // The default skin is what the others fall back to, so choosing it leaves no skin set.
  skeleton.SetSkinByName("default");
  EXPECT_FALSE(skeleton.Skin());
  EXPECT_THROW(skeleton.SetSkinByName("gold"), Error);

  const auto& mesh = dynamic_cast<const MeshAttachment&>(*skeleton.slots[2].attachment);
  // A linked clone points at the same shape, so a change to the shape would show in both.
  // Clone(false) gets a shape of its own with equal contents, but keeps the same region.
  const auto linked = std::dynamic_pointer_cast<MeshAttachment>(mesh.Clone());
  const auto own = std::dynamic_pointer_cast<MeshAttachment>(mesh.Clone(false));
  EXPECT_EQ(linked->shape, mesh.shape);
  EXPECT_NE(own->shape, mesh.shape);
  EXPECT_EQ(own->shape->triangles, mesh.shape->triangles);
  EXPECT_EQ(own->region, mesh.region);
}

TEST_F(SkeletonModel, ADamagedSkeletonIsLoggedAndGivesNothing) {
  // The region starts at x 60 and is 8 wide, so it would end at 68 on a page of 64.
  folder.Write("resources/Crate/bad_atlas.atlas",
               R"({"pages": [{"texture": {"asset": "Assets/Resources/Crate/page.png"},
      "regions": {"a": {"rect": [60, 0, 8, 8]}}}]})");
  const std::string atlas = R"("atlases": [{"asset": "Assets/Resources/Crate/crate_atlas.atlas"}])";
  const std::string bones = R"("bones": [{"name": "root"}])";
  const std::string slot = R"("slots": [{"name": "body", "bone": "root"}])";
  // Each case pairs a file with a part of the message it must give. The mesh with triangles [0, 0,
  // 5] has one vertex, so 5 points at nothing; the refused keys run from second 1 back to 0.5; and
  // 1e99 is more than a float can hold.
  const std::pair<std::string, std::string> cases[] = {
      {"{", "parse error"},
      {"{" + bones + R"(, "colour": 1})", "unknown key \"colour\""},
      {R"({"bones": []})", "needs a bone"},
      {R"({"bones": [{"name": "a", "parent": "b"}]})", "no bone \"b\""},
      {R"({"bones": [{"name": "a", "position": [1]}]})", "[x, y]"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "arm"}]})", "no bone \"arm\""},
      {"{" + atlas + "," + bones + "," + slot + R"(, "skins": {"default": [{"slot": "body", "name": "cape"}]}})",
       "no region \"cape\""},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "root", "attachment": "hat"}]})", "no skin has"},
      {"{" + atlas + "," + bones + "," + slot +
           R"(, "meshes": {"m": {"vertices": [[0, 0]], "uvs": [[0, 0]], "triangles": [0, 0, 5]}}})",
       "no index"},
      {"{" + bones + R"(, "meshes": {"m": {"vertices": [[0, 0]], "uvs": [], "triangles": []}}})",
       "1 vertices and 0 uvs"},
      {"{" + bones +
           R"(, "meshes": {"m": {"vertices": [[0, 0]], "uvs": [[0, 0]], "triangles": [], "weights": [{"root": 0}]}}})",
       "weight above 0"},
      {"{" + bones + R"(, "animations": {"a": {"bones": {"root": {"rotation": [[1, 0], [0.5, 2]]}}}}})",
       "forward in time"},
      {"{" + bones + R"(, "animations": {"a": {"bones": {"root": {"rotation": [[0, 0, "Wobbly"]]}}}}})", "Wobbly"},
      {"{" + bones + "," + slot + R"(, "animations": {"a": {"slots": {"body": {"attachment": [[0, "x"]]}}}}})",
       "no skin has"},
      {"{" + bones + R"(, "animations": {"a": {"bones": {"root": {"rotation": [[0, 1e99]]}}}}})", "out of range"},
  };
  for (const auto& [json, message] : cases) {
    WriteSkeleton("Crate/bad", json);
    EXPECT_FALSE(Load("Crate/bad")) << json;
    // One matcher means exactly one error: a failure that is logged twice on its way up fails here
    // as well.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr(message))) << json;
  }
  // The fault sits in the atlas, yet it must stop the skeleton that names it and still be logged
  // once.
  WriteSkeleton("Crate/bad", R"({"atlases": [{"asset": "Assets/Resources/Crate/bad_atlas.atlas"}], )" + bones + "}");
  EXPECT_FALSE(Load("Crate/bad"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("does not lie on its 64x64 page")));
}

/// Every place of `json`, as a pointer into it.
void CollectPlaces(const Json& json, const Json::json_pointer& at, std::vector<Json::json_pointer>& places) {
  // A parent comes before its children and the root counts as a place: {"a": [1, 2]} gives the
  // empty pointer, /a, /a/0 and /a/1.
  places.push_back(at);
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) CollectPlaces(value, at / key, places);
  } else if (json.is_array()) {
    for (size_t i = 0; i < json.size(); ++i) CollectPlaces(json[i], at / i, places);
  }
}

/// Imports `json` with each of its values replaced in turn by each kind of nonsense, and gives how many were refused.
/// Anything else than an Error fails the test, as does whatever it lets through that then cannot be drawn.
int ImportMutants(std::string_view json, const std::string& path, const std::function<void(Asset&)>& use) {
  const Json good = ParseJson(json);
  std::vector<Json::json_pointer> places;
  CollectPlaces(good, Json::json_pointer(), places);
  // 1e30 still fits a float, but its square does not, so it can get past a check on reading and
  // overflow in later sums.
  const Json nonsense[] = {nullptr, -1, 1e30, 0.5, "", "root", Json::array(), Json::object(), Json::array({1, 2, 3})};
  int refused = 0;
  for (const auto& place : places) {
    for (const Json& value : nonsense) {
      // Starting again from the good file keeps every mutant to a single changed place.
      Json mutant = good;
      mutant[place] = value;
      AssetFile file{path, mutant.dump(), *Resources::Source()};
      try {
        // `use` runs inside the try, so an Error thrown while playing or drawing counts as a
        // refusal too. The pointer that Import returns lives until this statement ends, which
        // keeps the asset alive for `use`.
        use(*detail::Import(file));
      } catch (const Error&) {
        ++refused;
      }
    }
  }
  return refused;
}

TEST_F(SkeletonModel, AnyValueOfAGoodFileReplacedByNonsenseIsAnErrorAndNoCrash) {
  Load();
  const int skeletons = ImportMutants(kCrate, "Assets/Resources/Crate/mutant.skeleton", [](Asset& imported) {
    const auto asset = std::dynamic_pointer_cast<SkeletonAsset>(imported.shared_from_this());
    // In a lambda an ASSERT leaves only the lambda: the failure is recorded and the remaining
    // mutants still run.
    ASSERT_TRUE(asset);
    const auto skeleton = std::make_shared<Skeleton>(asset);
    SkeletonAnimator animator(skeleton);
    // Every clip goes onto track 0 and replaces the one before, so the Advance below moves only
    // the last of them.
    for (const auto& [name, clip] : skeleton->GetAsset()->animations) animator.Play(0, name, true);
    animator.Advance(0.3f);
    SkeletonGeometry geometry;
    skeleton->BuildGeometry(geometry);
    // The cast turns a negative index into a huge one, so this single comparison guards both ends.
    for (const int index : geometry.indices) ASSERT_LT(static_cast<size_t>(index), geometry.positions.size());
  });
  // A lower bound shows that the mutants were really read and checked; without it, an import that
  // accepted nearly everything could pass.
  EXPECT_GT(skeletons, 300);
  const int atlases = ImportMutants(kAtlas, "Assets/Resources/Crate/mutant.atlas", [](Asset& imported) {
    const auto* atlas = dynamic_cast<SkeletonAtlas*>(&imported);
    ASSERT_TRUE(atlas);
    for (const auto& region : atlas->regions) {
      // A region whose size came out as zero could divide by zero here, which the check for a
      // finite result would catch.
      const Vector2 uv = region->UvAt({0.5f, 0.5f});
      ASSERT_TRUE(IsFinite(uv)) << region->name;
    }
  });
  EXPECT_GT(atlases, 50);
}

}  // namespace
