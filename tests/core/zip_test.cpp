/*
 * Packs and unpacks archives below the fixture's folder and checks the results against the
 * system's own zip and unzip commands, so neither direction is judged by the code under test
 * alone. The tests prepare input with folder.Write or a shell command, call ZipHelper, then
 * compare names, contents or the error thrown. The zip, unzip, diff and cmp commands must be on
 * the path.
 */
#include "core/files/zip_helper.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;

class ZipTest : public test::EngineTest {
 protected:
  // The parentheses make the redirection cover the whole command list, and steps joined by && end
  // at the first failure, which gives false.
  bool Shell(const std::string& command) {
    return std::system(fmt::format("cd '{}' && ({}) >/dev/null 2>&1", folder.Root().string(), command).c_str()) == 0;
  }

  std::vector<std::string> Names(const Path& zip) { return ZipReader(zip).Names(); }
};

TEST_F(ZipTest, ArchivesCrossWithZipAndUnzipAndNamesLoseOnlyTheRoot) {
  // The root's own name recurs below it, where it must stay.
  folder.Write("src/top.txt", "top");
  folder.Write("src/a/b/file.txt", std::string(10'000, 'z'));
  folder.Write("src/a/src/empty", "");
  std::filesystem::create_directories(folder / "src/hollow");
  // Both spellings of the root must give the same names. The second pass writes ours.zip again, so
  // entries added to the old archive would show up as duplicates.
  for (const char* root : {"src", "src/"}) {
    ZipHelper::CreateZip((folder / root).string(), folder / "ours.zip");
    // The empty file has an entry, but the empty directory src/hollow has none.
    EXPECT_THAT(Names(folder / "ours.zip"), UnorderedElementsAre("top.txt", "a/b/file.txt", "a/src/empty"));
  }
  ASSERT_TRUE(Shell("unzip -q ours.zip -d theirs && diff -r src/a theirs/a && cmp src/top.txt theirs/top.txt"));

  ASSERT_TRUE(
      Shell("mkdir made && cd made && mkdir -p d/e && echo hi > d/e/f.txt && : > zero && zip -qr ../made.zip ."));
  // An entry of zero length must still replace what is there; skipping it would leave the old
  // content.
  folder.Write("out/zero", "old content");
  ZipHelper::UnzipFile(folder / "made.zip", (folder / "out").string() + "/");
  EXPECT_EQ(ReadFile(folder / "out/d/e/f.txt"), "hi\n");
  EXPECT_EQ(ReadFile(folder / "out/zero"), "");
}

TEST_F(ZipTest, AnEmptyFolderGivesAValidEmptyArchive) {
  std::filesystem::create_directories(folder / "nothing/inside");
  ZipHelper::CreateZip(folder / "nothing", folder / "empty.zip");
  EXPECT_THAT(Names(folder / "empty.zip"), IsEmpty());
  // The pipeline's status is that of grep, so the status unzip itself returns for an empty archive
  // does not matter.
  EXPECT_TRUE(Shell("unzip -l empty.zip 2>&1 | grep -q 'zipfile is empty'"));
}

TEST_F(ZipTest, EntriesThatWouldLeaveTheFolderAreRefused) {
  struct Case {
    std::string name, made;
  };
  // Run from x/y, zip stores the name ../a as given; -y stores the link itself instead of the file
  // it points to.
  const Case cases[] = {
      {"parent", "mkdir -p x/y && echo a > x/a && cd x/y && zip -q ../../parent.zip ../a"},
      {"link", "mkdir l && ln -s /etc/passwd l/pw && cd l && zip -qy ../link.zip pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Shell(c.made));
    const Path zip = folder / (c.name + ".zip");
    EXPECT_THROW(ZipHelper::UnzipFile(zip, (folder / "dest" / c.name).string() + "/"), Error);
  }

  // zip itself strips a leading slash, so write the names by hand.
  for (const char* name : {"/etc/evil", "..\\evil", "a/../../evil", "a\\..\\..\\evil"}) {
    SCOPED_TRACE(name);
    ZipWriter writer(folder / "crafted.zip", ZipWriter::Method::kStore);
    writer.Add("fine.txt", "fine");
    writer.Add(name, "evil");
    writer.Finish();
    EXPECT_THROW(ZipHelper::UnzipFile(folder / "crafted.zip", (folder / "dest/crafted").string() + "/"), Error);
    EXPECT_EQ(ReadFile(folder / "dest/crafted/fine.txt"), "fine") << "what came before stays";
  }
  // From dest/crafted, a/../../evil would land in dest/evil, and one more step up would land here.
  EXPECT_FALSE(std::filesystem::exists(folder / "evil"));
  EXPECT_FALSE(std::filesystem::exists(folder / "dest/evil"));
}

TEST_F(ZipTest, AFileThatIsNoArchiveFailsAndLeavesTheFolderEmpty) {
  folder.Write("rubbish.zip", "this is not a zip");
  EXPECT_THROW(ZipHelper::UnzipFile(folder / "rubbish.zip", (folder / "dest").string() + "/"), Error);
  // is_empty throws for a missing path, so this also shows that the folder was created before the
  // archive failed to open.
  EXPECT_TRUE(std::filesystem::is_empty(folder / "dest"));
}

}  // namespace
}  // namespace plumwick
