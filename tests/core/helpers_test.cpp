/*
 * Checks the helpers for paths, files, property lists, text parsing, click throttling and scene
 * objects, both directly and from scripts. Each test builds its files or objects in the fixture's
 * folder or scene, calls the helpers and then looks at the disk, the log or the object tree.
 * Expected errors are taken from the log right after the calls that cause them. Some results live
 * in shared state, such as the file list, the click times and the live native texts, so the order
 * of calls inside a test matters.
 */
#include "bridge/desktop_side.h"
#include "core/files/directories.h"
#include "core/files/folders.h"
#include "core/files/property_lists.h"
#include "core/files/text_files.h"
#include "core/gameplay/play_helpers.h"
#include "core/gameplay/scene_helpers.h"
#include "core/text/conversions.h"
#include "core/text/date_stamps.h"
#include "kiln/system/calendar.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
namespace fs = std::filesystem;

class HelpersTest : public test::EngineTest {
 protected:
  std::string Persistent() { return (folder / "persistent").string(); }
};

TEST_F(HelpersTest, FoldersAndNumberedNames) {
  // For a given name both helpers return the same folder under the persistent path. Asking for the
  // path also creates the folder, as the next check shows.
  EXPECT_EQ(Eval("return ZNUtils.GetWritableFolderPath('pics'), ZNUtils.GetCachesFolderPath('pics')"),
            fmt::format("{0}/pics,{0}/pics", Persistent()));
  EXPECT_TRUE(fs::is_directory(folder / "persistent/pics"));
  EXPECT_EQ(ZNUtils::GetWritableFolderPath(), Persistent() + "/");
  // A name that climbs out of the base folder is refused.
  EXPECT_THAT(ErrorOf("ZNUtils.GetWritableFolderPath('../outside')"), HasSubstr("outside"));
  // The name is appended as it is, so a leading slash is doubled. The file system treats that as
  // one slash, and the folder still lands inside.
  EXPECT_EQ(ZNUtils::GetWritableFolderPath("/lead"), Persistent() + "//lead");
  EXPECT_TRUE(fs::is_directory(folder / "persistent/lead"));

  // A closing slash is added only where it is missing. An empty answer stays empty, because a
  // slash alone would name the root folder.
  for (const auto& [answer, path] :
       std::map<std::string, std::string>{{"/tmp/x", "/tmp/x/"}, {"/tmp/x/", "/tmp/x/"}, {"", ""}}) {
    DesktopSide::Get().replies[40] = answer;
    EXPECT_EQ(ZNUtils::GetTemporaryFolderPath(), path);
  }

  // Numbers are padded to three digits unless a width is given. The width does not count the sign,
  // so -7 at width 2 becomes "-07", and a longer number is never cut.
  EXPECT_EQ(ZNUtils::CreateFileName("img_", 7, ".png"), "img_007.png");
  EXPECT_EQ(ZNUtils::CreateFileName("n", -7, "", 2), "n-07");
  EXPECT_EQ(ZNUtils::CreateFileName("n", 12345, "", 2), "n12345");
  // A placeholder in the name is an error; it is neither filled in nor copied.
  EXPECT_THROW(ZNUtils::CreateFileName("a{0}", 1), Error);
  EXPECT_EQ(Eval("return table.concat(ZNUtils.CreateFileList('p', 3, '.x', 1, 2), ' ')"), "p01.x p02.x p03.x");
  // The second argument is the last number, not a count: starting at 4 with 3 as the last gives an
  // empty list.
  EXPECT_EQ(ZNUtils::CreateFileList("p", 3, "", 4).Size(), 0);
  // The loop has to stop at the largest integer without stepping past it, which would overflow.
  EXPECT_EQ(ZNUtils::CreateFileList("p", INT_MAX, "", INT_MAX).Size(), 1) << "the largest count ends the list";
  EXPECT_GE(ZNUtils::CheckAvailableSpace(), 0);
}

TEST_F(HelpersTest, WholeTextsFromFilesAndUrls) {
  test::HttpServer server;
  server.On("/text", {.body = "from afar"});
  // The three leading bytes are a UTF-8 byte order mark, which must not show up in the text.
  const Path file = folder.Write("bom.txt", "\xEF\xBB\xBFmarked");
  folder.Write("shipped/data/notes.txt", "shipped");
  EXPECT_EQ(ZNUtils::ReadFileAllText(file.string()), "marked");
  // The explicit length keeps the zero bytes of the two UTF-16 characters.
  EXPECT_EQ(ZNUtils::ReadFileAllText(folder.Write("wide", std::string("h\0i\0", 4)).string(), TextEncoding::kUnicode),
            "hi");
  EXPECT_EQ(ZNUtils::ReadFileAllText(server.Url("/text")), "from afar");
  EXPECT_EQ(ZNUtils::ReadFileAllText(server.Url("/missing")), "");
  EXPECT_EQ(Eval("return ZNUtils.ReadStreamingAssetsFileAllText('data/notes.txt')"), "shipped");

  const std::string missing = (folder / "missing.txt").string();
  EXPECT_EQ(ZNUtils::ReadFileAllText(missing), "");
  // Only the missing file is logged. The address that was not found above also gave an empty text,
  // but no error.
  EXPECT_THAT(TakeErrors(), ElementsAre("File not exist at: " + missing));

  Lua().Globals().Set("file", file.string());
  Lua().Globals().Set("missing", missing);
  Lua().Globals().Set("url", server.Url("/text"));
  // Four routines are started but only three texts arrive, because the completion is not called
  // for the missing file.
  Eval(R"(
    texts = {}
    local host = SceneObject("Reader").transform
    for _, path in ipairs({file, missing, url}) do
      host:StartRoutine(ZNUtils.ReadFileAllText(path, function(text) table.insert(texts, text) end))
    end
    host:StartRoutine(ZNUtils.ReadStreamingAssetsFileAllText("data/notes.txt", function(text) table.insert(texts, text) end)))");
  EXPECT_EQ(Eval("return #texts"), "0") << "a file is read a frame later";
  // The missing file is reported as soon as its routine starts, before any frame has been stepped.
  EXPECT_THAT(TakeErrors(), ElementsAre("File not exist at: " + missing));
  ASSERT_TRUE(StepUntil([&] { return Eval("return #texts") == "3"; }));
  // The web answer may come before or after the files, so the texts are sorted first.
  EXPECT_EQ(Eval("table.sort(texts) return table.concat(texts, ',')"), "from afar,marked,shipped");
}

TEST_F(HelpersTest, PropertyListsAndKeyChains) {
  folder.Write("shipped/info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>a</key><dict><key>b</key><integer>5</integer></dict>
  <key>name</key><string>Plum</string>
  <key>ratio</key><real>1.5</real>
  <key>on</key><true/>
</dict></plist>)");
  folder.Write(
      "shipped/list.plist",
      R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string><integer>2</integer></array></plist>)");
  const kiln::Value info = ZNUtils::ReadStreamingAssetsPlist("info.plist");
  EXPECT_EQ(ZNUtils::ReadDictIntByKeys(info, {"a", "b"}), 5);
  // A missing last key gives an empty value without a type, and an empty key chain gives the
  // dictionary itself.
  EXPECT_FALSE(ZNUtils::ReadDictObjectByKeys(info, {"a", "c"}).GetType());
  EXPECT_TRUE(ZNUtils::ReadDictObjectByKeys(info, {}).To<PlistDictionary>());
  EXPECT_EQ(ZNUtils::ReadDictStringByKeys(info, {"name"}), "Plum");
  // A missing text can be reported as no value. The number readers have no such result and throw
  // instead.
  EXPECT_EQ(ZNUtils::ReadDictStringByKeys(info, {"nothing"}), std::nullopt);
  EXPECT_FLOAT_EQ(ZNUtils::ReadDictFloatByKeys(info, {"ratio"}), 1.5f);
  EXPECT_THROW(ZNUtils::ReadDictIntByKeys(info, {"a", "c"}), Error);
  EXPECT_THROW(ZNUtils::ReadDictFloatByKeys(info, {"a", "b"}), Error) << "an integer is no float";
  // The chain leads through "name", which is a text and not a dictionary, so it cannot be followed
  // any deeper.
  EXPECT_THROW(ZNUtils::ReadDictObjectByKeys(info, {"name", "deeper"}), Error);
  EXPECT_THAT(ZNUtils::ReadStreamingAssetsPlistArray("list.plist"), SizeIs(2));
  EXPECT_THROW(ZNUtils::ReadStreamingAssetsPlistArray("info.plist"), Error);
  EXPECT_THROW(ZNUtils::ReadStreamingAssetsPlist("missing.plist"), Error);
  // Discards whatever the failed reads logged; this test makes no claim about it.
  TakeErrors();

  // In a script a missing text arrives as nil.
  EXPECT_EQ(
      Eval("local info = ZNUtils.ReadStreamingAssetsPlist('info.plist') "
           "return info.name, ZNUtils.ReadDictIntByKeys(info, {'a', 'b'}), ZNUtils.ReadDictStringByKeys(info, {'x'})"),
      "Plum,5,nil");
  // The key chains also work on plain Lua tables, not only on values read from a property list.
  EXPECT_EQ(Eval("return ZNUtils.ReadDictIntByKeys({a = {b = 7}}, {'a', 'b'}), "
                 "ZNUtils.ReadDictStringByKeys({a = {s = 'deep'}}, {'a', 's'}), "
                 "ZNUtils.ReadDictObjectByKeys({a = 1}, {'b'})"),
            "7,deep,nil");
}

TEST_F(HelpersTest, FileListsSkipMetaFilesAndExcludedFolders) {
  // The set has one meta file beside a picture and one beside a folder, and a "Temp" folder at two
  // depths.
  for (const char* file : {"root/x.png", "root/x.png.meta", "root/d/inner.txt", "root/d.meta", "root/Temp/skip.txt",
                           "root/e/Temp/skip.txt", "root/e/keep.txt"}) {
    folder.Write(file, "");
  }
  const std::string root = (folder / "root").string();
  // Shortens the paths by comparing text only, without touching the disk.
  const auto relative = [&](const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(fs::path(path).lexically_relative(root));
    return names;
  };
  // The helper returns a reference to a list it reuses, so this result has to be checked before
  // the next call overwrites it. The address comparison below confirms that both names refer to
  // one list.
  const std::vector<std::string>& withoutMeta = ZNUtils::QueryAllFilePaths(root, false, std::nullopt);
  EXPECT_THAT(relative(withoutMeta),
              UnorderedElementsAre("x.png", "d/inner.txt", "Temp/skip.txt", "e/Temp/skip.txt", "e/keep.txt"));
  const std::vector<std::string>& withMeta = ZNUtils::QueryAllFilePaths(root, true, std::vector<std::string>{"/Temp"});
  EXPECT_EQ(&withMeta, &withoutMeta);
  // The exclusion works at both depths. "d.meta" is left out even though meta files are wanted: it
  // stands beside a folder, while "x.png.meta" stands beside a file.
  EXPECT_THAT(relative(withMeta), UnorderedElementsAre("x.png", "x.png.meta", "d/inner.txt", "e/keep.txt"));
  EXPECT_EQ(Eval(fmt::format("return #ZNUtils.QueryAllFilePaths('{}', false, nil)", root)), "5");
}

TEST_F(HelpersTest, DirectoriesMoveAndGoWithoutFollowingLinks) {
  // This folder is only ever reached through links, and its file is checked after each operation
  // to show that no link was followed.
  folder.Write("outside/precious.txt", "keep me");
  folder.Write("source/top.txt", "top");
  folder.Write("source/a/b/deep.txt", "deep");
  folder.Write("target/top.txt", "old");
  folder.Write("target/other.txt", "other");
  fs::create_symlink(folder / "outside", folder / "source/a/link");
  Lua().Globals().Set("root", folder.Root().string());
  // The target already exists, so the two are merged: "top.txt" is replaced, "other.txt" stays,
  // and the source is gone afterwards. The closing slash on the source makes no difference.
  Eval("Extensions.MoveDirectory(root .. '/source/', root .. '/target')");
  EXPECT_FALSE(fs::exists(folder / "source"));
  EXPECT_EQ(ReadFile(folder / "target/top.txt"), "top");
  EXPECT_EQ(ReadFile(folder / "target/a/b/deep.txt"), "deep");
  EXPECT_EQ(ReadFile(folder / "target/other.txt"), "other");
  // The link is moved as a link and not replaced by a copy of what it points to.
  EXPECT_TRUE(fs::is_symlink(folder / "target/a/link"));
  EXPECT_EQ(ReadFile(folder / "outside/precious.txt"), "keep me");

  Eval("Extensions.DeleteDirectory(root .. '/target')");
  EXPECT_FALSE(fs::exists(folder / "target"));
  EXPECT_EQ(ReadFile(folder / "outside/precious.txt"), "keep me");
  fs::create_directory_symlink(folder / "outside", folder / "alias");
  // With a closing slash, a path to a link normally resolves to the folder behind it. Only the
  // link itself may go.
  Eval("Extensions.DeleteDirectory(root .. '/alias/')");
  EXPECT_FALSE(fs::exists(folder / "alias"));
  EXPECT_THAT(ErrorOf("Extensions.DeleteDirectory(root .. '/missing')"), HasSubstr("missing"));
  EXPECT_EQ(ReadFile(folder / "outside/precious.txt"), "keep me");
  // A folder cannot be moved below itself, as the target would be part of what is being moved.
  EXPECT_THAT(ErrorOf("Extensions.MoveDirectory(root .. '/outside', root .. '/outside/in')"), HasSubstr("itself"));
}

TEST_F(HelpersTest, TextsBecomeNumbersVectorsAndDates) {
  EXPECT_EQ(Eval("return table.concat(Extensions.ToIntArray('1,2,3', ','), ' ')"), "1 2 3");
  // Each part is logged along with the separator while it is parsed.
  EXPECT_THAT(Logged(), IsSupersetOf({"===>1    with ,", "===>3    with ,"}));
  // The separator ";x" is not matched as a whole: the text holds no such pair and is still split
  // at the semicolon.
  EXPECT_EQ(Eval("return table.concat(Extensions.ToFloatArray('1.5;-2', ';x'), ' ')"), "1.5 -2.0");
  // An empty part is an error and is not read as 0. The message quotes the part, hence the empty
  // quotes.
  EXPECT_THAT(ErrorOf("Extensions.ToIntArray('1,,3', ',')"), HasSubstr("\"\""));
  EXPECT_THAT(ErrorOf("Extensions.ToFloatArray('1', '')"), Not(IsEmpty()));

  // This parser never fails on these texts but puts 0 where it can read nothing. An unreadable x
  // leaves y intact in "(a,2)", while ",2)" loses its 2 as well.
  EXPECT_EQ(Eval("return ZNUtils.ParsePositionString('(3.5, -2)'), ZNUtils.ParsePositionString('(a,2)'), "
                 "ZNUtils.ParsePositionString(',2)'), ZNUtils.ParsePositionString('nothing')"),
            "(3.5, -2),(0, 2),(0, 0),(0, 0)");
  EXPECT_EQ(Eval("return ZNUtils.ParseVector3String('(1.0, 2.5, -3.0)'), ZNUtils.ParseVector2String('(1.0, 2.0)')"),
            "(1, 2.5, -3),(1, 2)");
  // Unlike the position parser, this one refuses a text with too few numbers.
  EXPECT_THAT(ErrorOf("ZNUtils.ParseVector2String('(1.0)')"), Not(IsEmpty()));

  // Characters outside ASCII become a question mark before hashing, one per character and not one
  // per byte, so different texts can share a digest.
  EXPECT_EQ(Eval("return ZNUtils.Md5('héllo') == ZNUtils.Md5('h?llo'), ZNUtils.Md5('abc')"),
            "true,900150983CD24FB0D6963F7D28E17F72");
  Calendar::Set({2024, 3, 7, 9, 5, 1});
  EXPECT_EQ(Eval("return ZNUtils.GetSystemYMDHMS(), ZNUtils.GetSystemYMD()"), "20240307090501,20240307");
  // Month, day and time are padded to two digits but the year is not, so a year of three digits
  // gives a shorter stamp. The two literals join into one text.
  EXPECT_EQ(Extensions::GetPemraDateString({987, 1, 2, 3, 4, 5}),
            "987"
            "0102030405");

  // The address comes back as a decimal number in text form, ready to be pasted into the next
  // scripts.
  const std::string address = Eval("return ZNUtils.CreateAnsi('native')");
  EXPECT_EQ(Eval("return ZNUtils.AnsiToStr(" + address + ")"), "native");
  // Only the exact address that was handed out is accepted, not one inside the text.
  EXPECT_THAT(ErrorOf("ZNUtils.AnsiToStr(" + address + " + 1)"), HasSubstr("not a live address"));
  Eval("ZNUtils.ReleaseAnsi(" + address + ")");
  // Releasing takes the address off the live ones, so a second release is reported as an error and
  // memory is not freed twice.
  EXPECT_THAT(ErrorOf("ZNUtils.ReleaseAnsi(" + address + ")"), HasSubstr("not a live address"));
  EXPECT_THAT(ErrorOf("ZNUtils.AnsiToStr(12345)"), HasSubstr("not a live address"));
}

TEST_F(HelpersTest, ClicksAreThrottledByRealTime) {
  // The first click is accepted and starts the wait, so the second is refused. The call without a
  // key is not held up by the wait for "k".
  EXPECT_EQ(Eval("return ZNUtils.CanClick('k', 1), ZNUtils.CanClick('k', 1), ZNUtils.CanClick()"), "true,false,true");
  Advance(0.9);
  EXPECT_FALSE(ZNUtils::CanClick("k", 1));
  Advance(0.2);
  // By now 1.1 seconds have passed since the accepted click, but only 0.2 since the refused one.
  EXPECT_TRUE(ZNUtils::CanClick("k", 1)) << "a refused click does not restart the wait";
  EXPECT_FALSE(ZNUtils::CanClick("k", 1));
  for (int i = 0; i < 20; ++i) {
    const int drawn = ZNUtils::RandomInt(3);
    // The upper bound is exclusive, so the draws may be 0, 1 or 2.
    EXPECT_TRUE(drawn >= 0 && drawn < 3);
  }
}

TEST_F(HelpersTest, ObjectsAreFoundByNameAndByPath) {
  folder.Write("resources/Things/Box.prefab", R"({"name": "Box"})");
  // There are two objects named "X": an active one inside "Panel" and an inactive one directly
  // under the canvas. The active flag tells them apart below.
  const kiln::Ref<SceneObject> canvas = Spawn(R"({"name": "Canvas", "children": [
      {"name": "Panel", "children": [{"name": "X", "children": [{"name": "Deep"}]}]},
      {"name": "X", "active": false}, {"name": "Button"}]})");
  Lua().Globals().Set("canvas", canvas);
  // The search goes level by level. Going down each branch first would meet the active "X" in
  // "Panel" before the direct child, and an inactive object is found too.
  EXPECT_EQ(Eval("local x = ZNUtils.FindGameObjectByNameInAllChildren(canvas, 'X') return x.active"), "false")
      << "a child before a grandchild";
  // The shorter helper looks at direct children only, so "Deep" is not found. A nil parent gives
  // nil, not an error.
  EXPECT_EQ(Eval("return ZNUtils.FindGameObjectByNameInAllChildren(canvas, 'Deep').name, "
                 "ZNUtils.FindGameObjectByName(canvas, 'Deep'), ZNUtils.FindGameObjectByName(nil, 'X')"),
            "Deep,nil,nil");

  const kiln::Ref<SceneObject> button = SceneObject::Find("Canvas/Button");
  EXPECT_EQ(Extensions::GetHierarchyPath(*button), "Canvas/Button");
  EXPECT_EQ(Extensions::GetHierarchyPath(*canvas), "Canvas");
  EXPECT_EQ(Extensions::FindByHierarchyPath("Canvas/Panel/X/Deep"), &SceneObject::Find("Deep")->GetTransform());
  EXPECT_EQ(Extensions::FindByHierarchyPath("Canvas"), &canvas->GetTransform());
  // A path must name each step from the root object down, without a leading slash. Otherwise the
  // result is null, even if the last name exists elsewhere.
  for (const char* missing : {"Canvas/Missing/Button", "/Canvas", "", "Nowhere"}) {
    EXPECT_FALSE(Extensions::FindByHierarchyPath(missing)) << missing;
  }

  // The position and scale are moved off their defaults so that the reset by the second AddChild
  // can be seen.
  button->GetTransform().SetLocalPosition({3, 4, 5});
  button->GetTransform().SetLocalScale({2, 2, 2});
  // The layer is set before the child is added, because the child takes over the parent's layer at
  // that moment.
  canvas->SetLayer(5);
  const kiln::Ref<SceneObject> loose = SceneObject::Create("Loose");
  Eval("ZNUtils.AddChild(canvas, SceneObject.Find('Loose'))");
  EXPECT_EQ(loose->GetTransform().Parent(), &canvas->GetTransform());
  EXPECT_EQ(loose->Layer(), 5);
  // A nil parent detaches the object and leaves it at the top of the scene, with its position back
  // at zero and its scale at one.
  Eval("ZNUtils.AddChild(nil, SceneObject.Find('Canvas/Button'), false)");
  EXPECT_FALSE(button->GetTransform().Parent());
  EXPECT_EQ(button->GetTransform().LocalPosition(), Vector3());
  EXPECT_EQ(button->GetTransform().LocalScale(), Vector3(1));

  // The second argument may be a parent or a position; with a position, the rotation and the
  // parent follow it.
  EXPECT_EQ(Eval("return ZNUtils.InstantiatePrefab('Things/Box', canvas).transform.parent.sceneObject.name, "
                 "ZNUtils.InstantiatePrefab('Things/Box', Vector3(1, 2, 3), Quaternion.identity, "
                 "canvas).transform.position.y"),
            "Canvas,2.0");
  EXPECT_THAT(ErrorOf("ZNUtils.InstantiatePrefab('Things/None')"), HasSubstr("Things/None"));

  // Rectangles are given as x, y, width and height. The overlap runs from 5 to 10 on both axes, so
  // its size is 5.
  EXPECT_EQ(Extensions::IntersectionWith({0, 0, 10, 10}, {5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
  // Rectangles that do not meet give a negative size, not an empty one: the left edge is 2 and the
  // right edge 1, so the width is -1.
  EXPECT_EQ(Extensions::IntersectionWith({0, 0, 1, 1}, {2, 2, 1, 1}), (Rect{2, 2, -1, -1}));
}

}  // namespace
}  // namespace plumwick
