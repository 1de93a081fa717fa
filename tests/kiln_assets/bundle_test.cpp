/*
 * Packs two small bundles for each test, one of which refers to assets in the other, and checks
 * loading, lookup, unloading and error reports against them. The loaded bundles are state that the
 * whole engine shares: the hen's reference to the egg resolves once the bundle holding the egg is
 * loaded too, so the order of loads and unloads matters throughout. Failures show up as a null
 * result plus an entry in the list that TakeErrors hands over.
 */
#include "kiln/assets/asset_bundle.h"
#include "kiln/assets/bundle_manifest.h"
#include "kiln/assets/checksum.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace {

using namespace kiln;
using testing::AllOf, testing::ElementsAre, testing::HasSubstr;

struct Spawner : Component {
  static void Describe(Class<Spawner>& c) {
    c.Field("spawns", &Spawner::spawns, kSaved).Field("story", &Spawner::story, kSaved);
  }

  std::vector<Ref<SceneObject>> spawns;
  std::shared_ptr<TextAsset> story;
};

KILN_CLASS(Spawner);

class BundleTest : public test::EngineTest {
 protected:
  // Entries are stored uncompressed, so their text stands in the archive byte for byte; the damage
  // test relies on this to find and change a word.
  Path Bundle(const std::string& name, const std::map<std::string, std::string>& files) {
    ZipWriter archive(folder / name, ZipWriter::Method::kStore);
    for (const auto& [path, bytes] : files) archive.Add(path, bytes);
    archive.Finish();
    return folder / name;
  }

  // The base class is constructed before these members, so its folder is ready when Bundle writes
  // into it. The hen names the story in lower case although it is packed as Story.txt, so loading
  // it also proves that paths ignore case.
  const Path shared = Bundle("shared", {{"Assets/A/Story.txt", "once upon a time"}, {"Assets/A/Egg.prefab", "{}"}});
  const Path game = Bundle("game", {{"Assets/B/Level.scene", "{}"}, {"Assets/B/Hen.prefab", R"({"components": [
      {"type": "Spawner", "spawns": [{"asset": "Assets/A/Egg.prefab"}], "story": {"asset": "assets/a/story.txt"}}]})"}});
};

TEST_F(BundleTest, ReferencesAndScenesReachOnlyLoadedBundles) {
  const auto bundle = AssetBundle::LoadFromFile(game);
  EXPECT_FALSE(bundle->LoadAsset<Spawner>("Hen"));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("Hen.prefab"), HasSubstr("Egg.prefab"))));

  // The returned handle is dropped, yet the bundle stays loaded: the same hen that failed above
  // now finds its references.
  AssetBundle::LoadFromFile(shared);
  EXPECT_EQ(bundle->LoadAsset<Spawner>("assets/b/hen.prefab")->story->text, "once upon a time");
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Hen"));
  EXPECT_THAT(bundle->AssetNames(), ElementsAre("assets/b/hen.prefab"));
  EXPECT_TRUE(Scenes::CanLoad("Level"));
  bundle->Unload(false);
  EXPECT_FALSE(Scenes::CanLoad("Level"));
  EXPECT_FALSE(bundle->LoadAsset<Spawner>("Hen"));
}

TEST_F(BundleTest, TemplatesOutliveTheirBundleWhileSomethingLeadsToThem) {
  const auto first = AssetBundle::LoadFromFile(shared), second = AssetBundle::LoadFromFile(game);
  const Ref<Spawner> original = second->LoadAsset<Spawner>("Hen");
  const Ref<SceneObject> egg = original->spawns.at(0);
  first->Unload(false);
  second->Unload(false);
  // The copy takes over the references to the egg and the story, so it must be made before
  // ReleaseUnused. The Ref variables keep nothing alive: the original goes at once, and the egg
  // goes when the scene change destroys the hen.
  const Ref<Spawner> hen = Instantiate(*original);

  Resources::ReleaseUnused();
  EXPECT_FALSE(original);
  EXPECT_TRUE(egg);
  EXPECT_EQ(hen->story->text, "once upon a time");
  ASSERT_TRUE(Scenes::LoadNow("Empty"));
  EXPECT_FALSE(egg);

  const auto again = AssetBundle::LoadFromFile(shared);
  const Ref<SceneObject> doomed = again->LoadAsset<SceneObject>("Egg");
  again->Unload(true);
  EXPECT_FALSE(doomed);
}

TEST_F(BundleTest, AsynchronousLoadsCheckTheCrc) {
  test::HttpServer server;
  server.ServeFolder("/", folder.Root());
  const uint32_t crc = Crc32OfFile(shared);
  for (const std::string& location : {shared.string(), "file:///" + shared.string(), server.Url("/shared")}) {
    AssetBundle::LoadAsync(location + "-abandoned");
    // Adding one guarantees a mismatch, even at the largest value, where unsigned arithmetic wraps
    // to 0.
    const auto good = AssetBundle::LoadAsync(location, crc), bad = AssetBundle::LoadAsync(location, crc + 1);
    ASSERT_TRUE(StepUntil([&] { return good->IsDone() && bad->IsDone(); }));
    EXPECT_FALSE(bad->Bundle());
    EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("CRC"), HasSubstr("shared"))));

    Lua().Globals().Set("bundle", good->Bundle());
    EXPECT_EQ(Eval("request = bundle:LoadAssetAsync('Story') return request.isDone"), "false");
    Step();
    // The second load is still pending when the bundle is unloaded in the same script, and it must
    // finish all the same.
    EXPECT_EQ(Eval("late = bundle:LoadAssetAsync('Egg') bundle:Unload() return request.asset.text, late.asset.isAlive"),
              "once upon a time,true");
  }
}

TEST_F(BundleTest, DamageIsAnErrorThatNamesTheFile) {
  std::string bytes = ReadFile(shared);
  // A zip archive ends with a record of at least 22 bytes, so cutting off 9 leaves that record
  // incomplete.
  for (const std::string& bad : {std::string(), std::string("<html>"), bytes.substr(0, bytes.size() - 9)}) {
    EXPECT_FALSE(AssetBundle::LoadFromFile(folder.Write("broken", bad)));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("broken")));
  }
  // The length and the archive's directory stay intact, so the bundle itself opens and the damage
  // shows when the entry is read.
  bytes[bytes.find("upon")] = 'x';
  EXPECT_FALSE(AssetBundle::LoadFromFile(folder.Write("flipped", bytes))->LoadAsset<TextAsset>("Story"));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("flipped"), HasSubstr("Story.txt"))));
}

TEST_F(BundleTest, AManifestOrdersDependenciesAndRefusesARing) {
  BundleManifest manifest;
  // Dependencies come before what needs them: b is followed first and gives c, main/art, b, and
  // the c that a names itself is already listed. An entry without a description of its own,
  // main/art, is still listed.
  manifest.bundles = {{"a", {"1", {"b", "c"}}}, {"b", {"2", {"c", "main/art"}}}, {"c", {"3"}}};
  manifest.Save(folder / "AssetBundle");
  EXPECT_THAT(BundleManifest::LoadFromFile(folder / "AssetBundle")->DependenciesOf("a"),
              ElementsAre("c", "main/art", "b"));

  manifest.bundles["c"].dependencies = {"a"};
  manifest.Save(folder / "AssetBundle");
  EXPECT_FALSE(BundleManifest::LoadFromFile(folder / "AssetBundle"));
  EXPECT_FALSE(BundleManifest::LoadFromFile(shared));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("a -> b -> c -> a"), HasSubstr("not a main manifest")));
}

}  // namespace
