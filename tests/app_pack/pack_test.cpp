/*
 * Runs the plumwick-pack tool as a separate process on a small project made afresh for each test,
 * then judges it by exit code, standard error and the files it leaves. The fixture writes the
 * assets, Pack runs the tool through the shell and keeps its errors in `said`, and FilesOf and
 * Listing show what is on disk afterwards. Good packs are read back through the engine's own
 * loaders, so the tool and the engine must agree on names, sizes and checksums. Failed runs must
 * exit with 2, say why, and leave the output place as it was.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "kiln/assets/asset_bundle.h"
#include "kiln/assets/bundle_manifest.h"
#include "kiln/assets/lzma_file.h"
#include "kiln/assets/scenes.h"
#include "kiln/graphics/textures/pixels.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using namespace testing;
namespace fs = std::filesystem;

// Gives the JSON of one object whose SoundSource refers to `clip`, which makes the file holding it
// depend on that asset. The path is pasted in unescaped, so it must hold no quote or backslash.
std::string Playing(const std::string& clip) {
  return R"({"name": "Player", "components": [{"type": "SoundSource", "clip": {"asset": ")" + clip + R"("}}]})";
}

class PackTest : public test::EngineTest {
 protected:
  // The references form a chain across bundles: Easel.scene needs Brush.ogg in paint/art, and
  // Pop.prefab in paint/art needs Pop.ogg in mainapp/sounds. The tests of dependencies and of the
  // cycle rest on this chain.
  PackTest() {
    const std::string sound = ReadFile(ShareFolder() + "/resources/button.ogg");
    Write("MainApp/Sounds/Pop.ogg", sound);
    Write("PMLibraryKilnOrbivane/Sounds/Notes.txt", "notes");
    Write("Game/paint/Art/Brush.ogg", sound);
    Write("Game/paint/Art/.swap", "an editor's");
    Write("Game/paint/Art/Click.prefab", Playing("Assets/Resources/button.ogg"));
    Write("Game/paint/Art/Pop.prefab", Playing("Assets/MainApp/Sounds/Pop.ogg"));
    Write("Game/paint/Scenes/Easel.scene", Playing("Assets/Game/paint/Art/Brush.ogg"));
  }

  Path Write(const std::string& path, const std::string& bytes) { return folder.Write("Assets/" + path, bytes); }

  /// Gives the exit code; `said` is its standard error. `before` comes before the command, as a limit or a user.
  int Pack(const std::string& arguments, const std::string& before = "") {
    // The cd comes first, so `--project .`, a relative --out and the file `said` all land in the
    // test's folder. The shell itself opens `said` before it starts the command, so a user without
    // write rights there still gets its errors recorded. `arguments` is left unquoted for the
    // shell to split, which is how '' can reach the tool as an empty argument.
    const int status = std::system(fmt::format("cd '{}' && {}'{}/../../bin/plumwick-pack' --project . {} 2>said",
                                               folder.Root().string(), before, ShareFolder(), arguments)
                                       .c_str());
    said = ReadFile(folder / "said");
    // std::system gives a wait status, not an exit code: on Linux an exit with 2 comes back as
    // 512.
    return WEXITSTATUS(status);
  }

  // Maps each regular file's path below `out` to its bytes, so comparing two maps finds a missing,
  // extra or changed file. Times, permissions and empty folders do not count.
  std::map<std::string, std::string> FilesOf(const std::string& out) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder / out)) {
      if (entry.is_regular_file()) files[entry.path().lexically_relative(folder / out)] = ReadFile(entry);
    }
    return files;
  }

  // Names only the direct entries, dot files included. They are sorted because directory_iterator
  // promises no order.
  static std::vector<std::string> Listing(const Path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }

  // Holds the errors of the latest run only; each call of Pack replaces it.
  std::string said;
};

TEST_F(PackTest, AGamesPackLoadsByWhatItsManifestsSay) {
  Write("Game/paint/packages.json", R"({"tools": ["Assets/Game/paint/Art/Brush.ogg"]})");
  ASSERT_EQ(Pack("--name mainapp --version 1 --out main"), 0) << said;
  // The version is above 2147483647, the largest signed 32-bit number, so it would come back
  // changed if it passed through one.
  ASSERT_EQ(Pack("--name paint --version 4000000000 --out paint --compress"), 0) << said;
  EXPECT_THAT(AssetBundle::LoadFromFile(folder / "main/mainapp/sounds")->AssetNames(),
              ElementsAre("assets/mainapp/sounds/pop.ogg", "assets/pmlibrarykilnorbivane/sounds/notes.txt"));
  // Easel.scene names only Brush.ogg, in paint/art; mainapp/sounds comes in through Pop.prefab in
  // that bundle. The list must therefore hold indirect dependencies too.
  EXPECT_THAT(BundleManifest::LoadFromFile(folder / "paint/AssetBundle")->DependenciesOf("paint/scenes"),
              ElementsAre("mainapp/sounds", "paint/art"));
  EXPECT_EQ(ReadFile(folder / "paint/ResourcesPackage.cfg"),
            R"({"Packages":{"tools":{"Name":"tools","AssetList":["assets/game/paint/art/brush.ogg"]}}})");

  const Json listing = ParseJson(ReadFile(folder / "paint/ResourcesManifest.cfg"));
  EXPECT_EQ(listing["Version"], 4000000000u);
  // Art holds four files, and the three counted are Brush.ogg, Click.prefab and Pop.prefab: the
  // dot file .swap stays out.
  EXPECT_EQ(listing["AssetBundles"]["paint/art"]["Assets"].size(), 3);
  EXPECT_EQ(listing["Scenes"]["Easel"]["ScenePath"], listing["AssetBundles"]["paint/scenes"]["Scenes"].at(0));
  // CompressSize describes the .7z file and Size the unpacked bundle, so each must be unpacked
  // before its record can be checked. The Crc is handed to the loader along with the unpacked
  // file.
  for (const auto& [name, record] : listing["AssetBundles"].items()) {
    const Path packed = folder / "paint" / (name + ".7z"), unpacked = folder / "cache" / name;
    UnpackLzmaFile(packed, unpacked);
    EXPECT_EQ(record["CompressSize"], fs::file_size(packed));
    EXPECT_EQ(record["Size"], fs::file_size(unpacked));
    EXPECT_TRUE(AssetBundle::LoadFromFile(unpacked, record["Crc"]));
  }
  EXPECT_TRUE(Scenes::LoadNow("Easel"));
}

// Packing a new version over a good one in a place that runs out of room part-way through leaves the good one whole.
TEST_F(PackTest, AWriteThatFailsPartWayLeavesTheOldPackByteForByte) {
  ASSERT_EQ(Pack("--name paint --version 1 --out out --compress"), 0) << said;
  const auto before = FilesOf("out");
  // Changes paint/art as well, so a tool that wrote bundles straight into the old pack would
  // already have altered it before the large one failed.
  Write("Game/paint/Art/Notes.txt", "new");
  Write("Game/paint/Big/Blob.txt", std::string(3 << 20, 'b'));  // past the limit, and after the first bundle
  // The limit passes from the shell to the tool and ends with that shell, so the later run without
  // it is free to succeed. The blob alone is 3145728 bytes.
  constexpr char kLimit[] = "ulimit -f 2048 && ";               // KiB for each file
  // Going past the limit raises SIGXFSZ, which by default kills the process. Exit code 2 with a
  // message needs a tool that survives the signal and reports the failed write.
  EXPECT_EQ(Pack("--name paint --version 2 --out out --compress", kLimit), 2);
  EXPECT_THAT(said, StartsWith("plumwick-pack: " + (folder / "out").string() + " is left as it was: "));
  EXPECT_THAT(said, HasSubstr("File too large"));
  EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
  EXPECT_TRUE(FilesOf("out") == before);
  EXPECT_THAT(Listing(folder.Root()), Each(Not(StartsWith(".")))) << "no draft is left";

  ASSERT_EQ(Pack("--name paint --version 2 --out out --compress"), 0) << said;
  // Looks for the plain bundle although --compress was given, so such a pack must hold it beside
  // the .7z.
  EXPECT_TRUE(FilesOf("out").contains("paint/big"));
}

// Whatever the tool may not read or write, it names, with the reason; it runs as a user without root's rights.
TEST_F(PackTest, WhatItCannotReadOrMakeIsNamedWithTheReason) {
  // Root passes over permission bits, so under root the tool is started as user 65534. Otherwise
  // no prefix is needed.
  const std::string user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // Leaves 0755: the other user can enter and read the project but not write in it.
  fs::permissions(folder.Root(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  fs::create_directories(folder / "locked");
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                         fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  Write("Game/paint/Hidden/Secret.txt", "secret");
  fs::permissions(folder / "Assets/Game/paint/Hidden", fs::perms::none);
  EXPECT_EQ(Pack("--name paint --version 1 --out out", user), 2);
  EXPECT_EQ(said, "plumwick-pack: cannot read the folder ./Assets/Game/paint/Hidden: Permission denied\n");
  // Without these rights an owner who is not root could not list the folder to remove it. It has
  // to go before the next case, which would otherwise meet this same unreadable folder.
  fs::permissions(folder / "Assets/Game/paint/Hidden", fs::perms::owner_all);
  fs::remove_all(folder / "Assets/Game/paint/Hidden");

  // The message names locked/pack, not v1, because that is the first folder on the way that cannot
  // be made.
  EXPECT_EQ(Pack("--name paint --version 1 --out locked/pack/v1", user), 2);
  EXPECT_EQ(said, fmt::format("plumwick-pack: cannot make the folder {}: Permission denied\n",
                              (folder / "locked/pack").string()));

  // Past a folder that it may not enter, and into an old pack that it may not read.
  fs::create_directories(folder / "shut");
  fs::permissions(folder / "shut", fs::perms::none);
  EXPECT_EQ(Pack("--name paint --version 1 --out shut/pack", user), 2);
  EXPECT_EQ(said, fmt::format("plumwick-pack: cannot reach {}: Permission denied\n", (folder / "shut/pack").string()));
  EXPECT_EQ(Pack("--name paint --version 1 --out shut", user), 2);
  EXPECT_EQ(said,
            fmt::format("plumwick-pack: cannot read the folder {}: Permission denied\n", (folder / "shut").string()));
  fs::permissions(folder / "shut", fs::perms::owner_all);

  // A lone E9 byte is a letter in Latin-1 but broken UTF-8, since no continuation byte follows.
  // The message shows U+FFFD in its place, so it stays valid text itself.
  const Path misnamed = Write("Game/paint/Art/Caf\xE9.txt", "latin-1");
  EXPECT_EQ(Pack("--name paint --version 1 --out out", user), 2);
  EXPECT_EQ(said, "plumwick-pack: ./Assets/Game/paint/Art/Caf\uFFFD.txt: the name is not UTF-8\n");
  fs::remove(misnamed);
  EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST_F(PackTest, TheSameInputGivesTheSameBytesWhateverWasThereBefore) {
  ASSERT_EQ(Pack("--name paint --version 1 --out first"), 0) << said;
  const Path extra = Write("Game/paint/Extra/a.txt", "a"), packages = Write("Game/paint/packages.json", "{}");
  // Fills `second` with things the last pack must not keep: a bundle for Extra, compressed files
  // and a package list.
  ASSERT_EQ(Pack("--name paint --version 1 --out second --compress"), 0) << said;
  fs::remove(extra);
  fs::remove(packages);
  // Age and permissions of a source file change here while its bytes do not, so neither may find
  // its way into the pack.
  fs::last_write_time(folder / "Assets/Game/paint/Art/Brush.ogg",
                      fs::last_write_time(folder.Root()) - std::chrono::days(9));
  fs::permissions(folder / "Assets/Game/paint/Art/Brush.ogg", fs::perms::owner_all);
  ASSERT_EQ(Pack("--name paint --version 1 --out second"), 0) << said;
  EXPECT_TRUE(FilesOf("first") == FilesOf("second"));
}

/// A picture whose header is sound and whose body is not, which only decoding it finds.
std::string DamagedPng() {
  Pixels noise(64, 64);
  for (size_t i = 0; i < noise.data.size(); ++i) noise.data[i] = {static_cast<uint8_t>(i * 7919), 0, 0, 255};
  std::string png = noise.EncodePng();
  // The PNG signature and header chunk take the first 33 bytes, so the middle of a file longer
  // than 66 bytes lies beyond them. XOR with a non-zero value is sure to change the byte, and the
  // length stays the same.
  png[png.size() / 2] ^= 0x55;
  return png;
}

TEST_F(PackTest, AFaultFailsTheBuildNamesItsFileAndWritesNothing) {
  // Harmless alone, this gives paint/scenes something that a prefab in Art can refer to. As
  // Easel.scene already needs paint/art, such a prefab closes the cycle.
  Write("Game/paint/Scenes/Tap.ogg", ReadFile(folder / "Assets/MainApp/Sounds/Pop.ogg"));
  // Each entry is a path below Game/paint, the file's text and a regular expression for the error.
  // The file pop.prefab differs from Pop.prefab only in case, and asset names are lowercased in a
  // bundle, so the two would collide.
  const std::tuple<std::string, std::string, std::string> faults[] = {
      {"Art/Bad.prefab", Playing("Assets/Game/paint/Art/Gone.ogg"), "Bad.prefab.*Gone.ogg"},
      {"Art/Bad.prefab", R"({"components": [{"type": "Nonsense"}]})", "Bad.prefab.*Nonsense"},
      {"Art/Bad.prefab", R"({"components": [{"type": "SoundSource", "vloume": 1}]})", "Bad.prefab.*vloume"},
      {"Art/Bad.prefab", Playing("Assets/Game/paint/Scenes/Tap.ogg"), "paint/art -> paint/scenes -> paint/art"},
      {"Art/Easel.scene", "{}", "Scenes/Easel.scene.*Art/Easel.scene"},
      {"Art/pop.prefab", "{}", "pop.prefab.*case"},
      {"packages.json", R"({"tools": ["Assets/Gone.png"]})", "packages.json.*Gone.png"},
      {"LuaScripts/Broken.lua.txt", "function Broken()\n  local x = = 1\nend",
       "Assets/Game/paint/LuaScripts/Broken.lua.txt:2: unexpected symbol near '='"},
      {"Art/Bad.png", DamagedPng(), "Art/Bad.png.*damaged"}};
  for (const auto& [path, text, message] : faults) {
    const Path file = Write("Game/paint/" + path, text);
    EXPECT_EQ(Pack("--name paint --version 1 --out out"), 2) << message;
    EXPECT_THAT(said, ContainsRegex(message));
    // Removed so that the next run meets one fault only; several entries also share the path
    // Art/Bad.prefab.
    fs::remove(file);
  }
  // In turn: a name that climbs out of the Game folder, a negative version and no version at all.
  for (const char* arguments : {"--name ../MainApp --version 1", "--name paint --version -1", "--name paint"}) {
    EXPECT_EQ(Pack(std::string(arguments) + " --out out"), 2) << arguments;
  }
  EXPECT_FALSE(fs::exists(folder / "out"));
  // A pack replaces its folder whole, so a folder of other things is no place for one.
  for (const char* out : {".", "Assets", "Assets/Game/paint/Art"}) {
    EXPECT_EQ(Pack(fmt::format("--name paint --version 1 --out {}", out)), 2) << out;
    // Two of these folders lie among the assets, yet the complaint expected is about what they
    // already hold. The one about being among the assets is tested with a folder that does not
    // exist yet.
    EXPECT_THAT(said, HasSubstr("holds what is no pack"));
  }
  EXPECT_TRUE(fs::exists(folder / "Assets/Game/paint/Art/Brush.ogg"));
}

// What --out names must be a pack's folder, or the place for a new one, which is never among the assets that the next
// pack would take in; nothing is written when it is not.
TEST_F(PackTest, AnOutThatCannotHoldAPackIsRefusedBeforeAnythingIsWritten) {
  const Path file = folder.Write("notes.txt", "mine");
  const std::pair<std::string, std::string> refused[] = {
      {"''", "plumwick-pack: --out names no folder\n"},
      {"notes.txt", fmt::format("plumwick-pack: {} is a file, not a pack's folder\n", file.string())},
      {"Assets/Packs/paint", fmt::format("plumwick-pack: {} is among the project's assets, so the next pack would hold "
                                         "this one: give a folder outside {}\n",
                                         (folder / "Assets/Packs/paint").string(), (folder / "Assets").string())},
  };
  for (const auto& [out, message] : refused) {
    EXPECT_EQ(Pack("--name paint --version 1 --out " + out), 2) << out;
    EXPECT_EQ(said, message);
  }
  EXPECT_EQ(ReadFile(file), "mine");
  // Packs is only the parent of the refused folder, so this also catches a tool that makes parents
  // before it checks.
  EXPECT_FALSE(fs::exists(folder / "Assets/Packs"));
  EXPECT_THAT(Listing(folder.Root()), Each(Not(StartsWith(".")))) << "no draft is left";
}

// A pack written through a link is the pack at its end, also where that is yet to be made; the link stays a link.
TEST_F(PackTest, APackWrittenThroughALinkReplacesTheOneThatItLeadsTo) {
  ASSERT_EQ(Pack("--name paint --version 1 --out packs/paint"), 0) << said;
  fs::create_directory_symlink("packs/paint", folder / "current");
  // This link leads nowhere until the tool makes packs/jelly. A relative target is resolved from
  // the folder that holds the link, here the project's root.
  fs::create_directory_symlink("packs/jelly", folder / "coming");
  ASSERT_EQ(Pack("--name paint --version 2 --out current"), 0) << said;
  // The trailing slash makes the system follow the link instead of naming the link itself, so this
  // spelling is tried on the one whose end is missing.
  ASSERT_EQ(Pack("--name paint --version 3 --out coming/"), 0) << said;
  EXPECT_TRUE(fs::is_symlink(folder / "current") && fs::is_symlink(folder / "coming"));
  EXPECT_EQ(ParseJson(ReadFile(folder / "packs/paint/ResourcesManifest.cfg"))["Version"], 2);
  EXPECT_EQ(ParseJson(ReadFile(folder / "packs/jelly/ResourcesManifest.cfg"))["Version"], 3);
  // A draft or a set-aside old pack left beside the real folders would show up here.
  EXPECT_THAT(Listing(folder / "packs"), ElementsAre("jelly", "paint"));
}

}  // namespace
