/*
 * Checks the file helpers against real temporary folders, and the text helpers on both whole and
 * damaged input.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "kiln/system/error.h"
#include "kiln/system/text.h"
#include "support/temp_folder.h"

namespace {

using namespace kiln;
using namespace std::literals;

TEST(Files, AnOutsideNameCannotLeaveItsRoot) {
  const test::TempFolder folder;
  const Path root = folder.Write("root/keep", "").parent_path();
  // The link sits inside the root but points to its parent, so "link/secret" leaves the root
  // without any "..".
  std::filesystem::create_directory_symlink(folder.Root(), root / "link");

  for (const std::string_view name :
       {""sv, "."sv, "./"sv, ".."sv, "a/../../b"sv, "..\\b"sv, "/etc/passwd"sv, "\\a"sv, "a\0b"sv, "link/secret"sv}) {
    EXPECT_FALSE(TryJoinInside(root, name)) << name;
  }
  EXPECT_EQ(JoinInside(root, "./a\\b..c//d"), root / "a/b..c/d");
  EXPECT_EQ(JoinInside(root / "not yet", "a"), root / "not yet/a");
}

TEST(Files, AFailedReplacementLeavesTheOldFileAlone) {
  const test::TempFolder folder;
  const Path file = folder / "new/record";
  ReplaceFile(file, "old");

  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit nearlyFull{8, limit.rlim_max};
  // Going over the 8-byte limit raises this signal, which by default ends the process. Once it is
  // ignored, the write fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &nearlyFull);
  EXPECT_THROW(ReplaceFile(file, "far more than there is room for"), Error);
  setrlimit(RLIMIT_FSIZE, &limit);

  EXPECT_EQ(ReadFile(file), "old");
  // One entry means that the failed attempt left no partial file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "new"), {}), 1);
}

TEST(Files, AReplacementRefusesAPathThatNamesNoFile) {
  const test::TempFolder folder;
  for (const Path& path : {Path(), folder / "", folder / "new/"})
    EXPECT_THROW(ReplaceFile(path, "bytes"), Error) << path;
  EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

TEST(Text, CrossesBetweenEncodingsAndSurvivesDamage) {
  EXPECT_EQ(ToUtf16("aé梅🍑"), u"aé梅🍑");
  EXPECT_EQ(ToUtf8(u"aé梅🍑"sv), "aé梅🍑");
  // Each damaged run gives one mark: an overlong pair, a character lacking its third byte, and a
  // stray continuation byte.
  EXPECT_EQ(ToUtf32("\xC0\xAF-\xE6\xA2-\x80"), U"\uFFFD-\uFFFD-\uFFFD");
  EXPECT_EQ(ToUtf8(std::u16string{0xD83C, u'x'}), "\uFFFDx");
}

TEST(Text, IsAbridgedBetweenCharactersAndSaysItsSize) {
  EXPECT_EQ(Abridged("plum", 4), "plum");
  EXPECT_EQ(Abridged("plums", 4), "plum… (5 bytes)");
  // The limit counts bytes, and 梅 takes three: 2 + 3 = 5 is over 4, so the cut falls back to "ab".
  EXPECT_EQ(Abridged("ab梅梅", 4), "ab… (8 bytes)") << "a character cut in two is left out";
  EXPECT_EQ(Abridged("梅梅", 3), "梅… (6 bytes)");
}

}  // namespace
