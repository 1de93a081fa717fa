/*
 * Exercises a cache that hands out one shared texture per path and writable flag, counts its
 * holders, and destroys unheld textures in a timed sweep. The tests pair GetTexture() with
 * RemoveTexture(), then let time pass with Sweep() to see what survives. The fixture's pictures
 * differ in size, so a width is enough to tell which one was decoded.
 */
#include "content/textures/dynamic_asset_manager.h"

#include "content/loading/resources_manager.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::Contains;
using testing::HasSubstr;

constexpr char kPicture[] = "Assets/Resources/Pics/pic.bytes";
constexpr char kOther[] = "Assets/Resources/Pics/other.bytes";

class TextureCache : public test::EngineTest {
 protected:
  TextureCache() {
    folder.Write("resources/Pics/pic.bytes", Pixels(40, 20, {255, 0, 0, 255}).EncodePng());
    folder.Write("resources/Pics/other.bytes", Pixels(64, 8, {0, 0, 255, 255}).EncodePng());
    folder.Write("resources/Pics/tiny.bytes", Pixels(2, 2, {0, 255, 0, 255}).EncodePng());
    Restart();
  }

  // The pattern is set after the constructor's Restart(). A test that restarts again has to call
  // UseBuiltInResources() itself, as the failure test does.
  void SetUp() override { UseBuiltInResources(); }

  /// Pictures come from the built-in resources only, with no pack to look in first.
  static void UseBuiltInResources() {
    ResourcesManager::Get().LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
  }

  static Ref<DynamicAssetManager> Cache() { return DynamicAssetManager::Instance(); }
  // Gives -1 when the cache has no entry for this path and flag, which is distinct from an entry
  // with 0 holders.
  static int CountOf(const std::string& path, bool writable = false) {
    const auto* info = Cache()->Find(path, writable);
    return info ? info->count() : -1;
  }

  /// Long enough for a whole sweep over a few entries.
  void Sweep() { Advance(2.5); }
};

TEST_F(TextureCache, EachPathAndFlagIsDecodedOnceAndShared) {
  const auto first = Cache()->GetTexture(kPicture, false, "A");
  const auto again = Cache()->GetTexture(kPicture, false, "B");
  // The writable flag is part of the key, so this is a separate texture with a count of its own.
  // That is why the counts below are 2 and 1, not 3.
  const auto writable = Cache()->GetTexture(kPicture, true, "C");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, writable);
  EXPECT_EQ(first->Width(), 40);
  EXPECT_EQ(first->name, "pic.bytes");
  EXPECT_FALSE(first->IsReadable());
  EXPECT_TRUE(writable->IsReadable());
  EXPECT_EQ(writable->GetPixel(3, 3), (Color{1, 0, 0, 1}));
  EXPECT_EQ(CountOf(kPicture), 2);
  EXPECT_EQ(CountOf(kPicture, true), 1);
}

TEST_F(TextureCache, TheSweepDestroysOnlyTexturesThatNobodyHolds) {
  const auto texture = Cache()->GetTexture(kPicture, false, "A");
  // The same holder name asks twice and still counts twice, so two removals are needed before the
  // texture is free to go.
  Cache()->GetTexture(kPicture, false, "A");
  Cache()->RemoveTexture(kPicture, false);
  Sweep();
  EXPECT_TRUE(texture->IsAlive()) << "one holder is left";
  Cache()->RemoveTexture(kPicture, false);
  // One removal more than there were requests. If the count could drop to -1, the next request
  // would bring it only to 0 and the sweep would take a texture in use.
  Cache()->RemoveTexture(kPicture, false);
  EXPECT_EQ(CountOf(kPicture), 0) << "never below 0";
  // A request before the sweep revives the entry, raising its count from 0 to 1 with the same
  // texture.
  EXPECT_EQ(Cache()->GetTexture(kPicture, false, "A"), texture) << "still there until the sweep";
  Cache()->RemoveTexture(kPicture, false);
  Sweep();
  // The test's own pointer keeps the C++ object around but does not count as a holder, so
  // IsAlive() tells whether the cache has destroyed the texture.
  EXPECT_FALSE(texture->IsAlive());
  const auto fresh = Cache()->GetTexture(kPicture, false, "A");
  EXPECT_NE(fresh, texture);
  EXPECT_TRUE(fresh->IsAlive());
  EXPECT_EQ(CountOf(kPicture), 1);
}

TEST_F(TextureCache, ATinyTextureIsDecodedAgainAtEveryRequest) {
  const auto first = Cache()->GetTexture("Assets/Resources/Pics/tiny.bytes", false, "A");
  Cache()->GetTexture("Assets/Resources/Pics/tiny.bytes", false, "A");
  // Both requests are counted on one entry, and the texture given first stays usable after the
  // second.
  EXPECT_EQ(CountOf("Assets/Resources/Pics/tiny.bytes"), 2);
  EXPECT_EQ(first->Width(), 2);
}

TEST_F(TextureCache, FailuresAreLoggedAndChangeNothing) {
  EXPECT_FALSE(Cache()->GetTexture("Assets/Resources/Pics/none.bytes", false, "A"));
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Load Faild:Assets/Resources/Pics/none.bytes")));
  EXPECT_EQ(CountOf("Assets/Resources/Pics/none.bytes"), -1) << "no entry";
  Cache()->RemoveTexture("Assets/Resources/Pics/none.bytes", false);
  // The logged key shows how entries are told apart: the path, an underscore and the writable
  // flag.
  EXPECT_THAT(Logged(), Contains("not find: Assets/Resources/Pics/none.bytes_False"));
  Cache()->RemoveTexture("", false);

  folder.Write("resources/Pics/broken.bytes", "not a picture");
  // The new file is followed by a restart, as in the constructor, and the load pattern is then set
  // again.
  Restart();
  UseBuiltInResources();
  EXPECT_TRUE(Cache()->GetTexture("Assets/Resources/Pics/broken.bytes", false, "A")) << "the placeholder";
  TakeErrors();
  // Undecodable data is treated unlike a missing file: the caller gets a placeholder, and it is
  // entered and counted like a normal texture.
  EXPECT_EQ(CountOf("Assets/Resources/Pics/broken.bytes"), 1);
}

TEST_F(TextureCache, TheReportListsLiveTexturesAndIsLoggedEachCycleWhenAsked) {
  Cache()->GetTexture(kPicture, false, "Root/Picture");
  Cache()->GetTexture(kOther, true, "Root/Other");
  const std::string report = Cache()->LogStatusInfo();
  EXPECT_THAT(report, testing::StartsWith("Total Textures: 2  <color=red>Memories: "));
  // A 40 by 20 picture is far below a tenth of a megabyte, so its size is shown as 0.0MB.
  EXPECT_THAT(report, HasSubstr("References: 1 <-- <color=green>0.0MB " + std::string(kPicture)));
  EXPECT_THAT(report, HasSubstr("writable: True         GO: <color=green>Root/Other</color>\n"));
  Cache()->logDetails = true;
  Sweep();
  Sweep();
  EXPECT_THAT(Logged(), Contains(testing::StartsWith("Total Textures: ")));
}

TEST_F(TextureCache, TheTransparentSpriteIsMadeOnce) {
  const auto sprite = DynamicAssetManager::transparentSprite();
  EXPECT_EQ(sprite, DynamicAssetManager::transparentSprite());
  // Alpha 0 at a sampled pixel is what makes the sprite invisible when drawn.
  EXPECT_EQ(sprite->GetTexture()->GetPixel(1, 1).a, 0);
  EXPECT_EQ(sprite->Pivot(), Vector2(0));
  EXPECT_EQ(sprite->name, "transparentSprite");
}

TEST_F(TextureCache, ScriptsUseTheCache) {
  // The script gives its reference back before reading the width. That works because removal only
  // lowers the count, and the texture lives on until a sweep.
  EXPECT_EQ(Eval(std::string("local cache = DynamicAssetManager.Instance\n"
                             "local t = cache:GetTexture('") +
                 kPicture +
                 "', false, 'script')\n"
                 "cache:RemoveTexture('" +
                 kPicture +
                 "', false)\n"
                 "return t.width, cache.logDetails, cache.isAutoCallKilnReleaseEnabled, "
                 "DynamicAssetManager.transparentSprite ~= nil"),
            "40,false,true,true");
}

}  // namespace
}  // namespace plumwick
