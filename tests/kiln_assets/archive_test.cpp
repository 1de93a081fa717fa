/*
 * Packs and unpacks LZMA and zip files in a temporary folder and exchanges them with the standard
 * command line tools, so that a fault shared by the engine's reader and writer would still show.
 * Damaged input is tried as well, and it must leave an existing output untouched.
 */
#include <gmock/gmock.h>

#include <random>

#include "kiln/assets/checksum.h"
#include "kiln/assets/lzma_file.h"
#include "kiln/assets/zip_archive.h"
#include "kiln/system/error.h"
#include "support/temp_folder.h"

namespace {

using namespace kiln;
using namespace testing;

class ArchiveTest : public Test {
 protected:
  ArchiveTest() {
    // The generator has its default seed, so the content is the same in every run.
    std::minstd_rand chance;
    while (content.size() < 300'000) content += std::to_string(chance() % 1000);
  }

  bool Shell(const std::string& command) {
    // The parentheses make the redirection cover the whole chain of commands; only an exit status
    // of 0 counts as success.
    return std::system(fmt::format("cd '{}' && ({}) >/dev/null 2>&1", folder.Root().string(), command).c_str()) == 0;
  }

  test::TempFolder folder;
  std::string content;
};

TEST_F(ArchiveTest, LzmaFilesGoBothWaysWithTheStandardTool) {
  for (const std::string& bytes : {std::string(), content}) {
    PackLzmaFile(folder.Write("plain", bytes), folder / "ours");
    // The explicit length keeps the zero bytes in the string. Of the unpacked size only the two
    // lowest bytes are compared, lowest first.
    const std::string header = std::string("\x5D\0\0\x40\0", 5) + char(bytes.size()) + char(bytes.size() >> 8);
    EXPECT_THAT(ReadFile(folder / "ours"), StartsWith(header));
    ASSERT_TRUE(Shell("lzma_alone d ours back && cmp plain back && lzma_alone e plain theirs"));
    for (const char* packed : {"ours", "theirs"}) {
      UnpackLzmaFile(folder / packed, folder / "unpacked");
      EXPECT_EQ(Crc32OfFile(folder / "unpacked"), Crc32(bytes));
      EXPECT_EQ(Hash128OfFile(folder / "unpacked"), Hash128(bytes));
    }
  }
}

TEST_F(ArchiveTest, ABadLzmaFileLeavesTheOutputAsItWas) {
  PackLzmaFile(folder.Write("plain", content), folder / "good");
  const std::string good = ReadFile(folder / "good");
  const Path output = folder.Write("output", "old");
  // Changes a copy, so each damaged file differs from the good one in a single place.
  const auto with = [&](size_t at, const std::string& bytes) {
    return std::string(good).replace(at, bytes.size(), bytes);
  };
  // Besides damaged bytes, these cover an empty file, one that ends after 9 bytes and one cut in
  // half.
  for (const std::string& bad : {std::string(), good.substr(0, 9), good.substr(0, good.size() / 2), with(0, "\xFF"),
                                 with(4, "\x80"), with(9, "\x01"), with(500, "rubbish")}) {
    EXPECT_THAT([&] { UnpackLzmaFile(folder.Write("bad", bad), output); }, ThrowsMessage<Error>(HasSubstr("bad")));
  }
  // Here the file is good, but the limit is one byte less than its content needs.
  EXPECT_THROW(UnpackLzmaFile(folder / "good", output, content.size() - 1), Error);
  EXPECT_EQ(ReadFile(output), "old");
}

TEST_F(ArchiveTest, ZipFilesGoBothWaysWithTheStandardTools) {
  ZipWriter writer(folder / "ours.zip", ZipWriter::Method::kDeflate);
  writer.AddFile("a/big", folder.Write("plain", content));
  writer.Add("empty", "");
  writer.Finish();
  ASSERT_TRUE(Shell("unzip ours.zip && cmp plain a/big && zip -r theirs.zip a empty"));
  const ZipReader reader(folder / "theirs.zip");
  // The entry "a/" comes from zip -r, which stores the folder itself as well.
  EXPECT_THAT(reader.Names(), ElementsAre("a/", "a/big", "empty"));
  EXPECT_TRUE(reader.Read("a/big") == content);

  // An archive without entries must still be one that the reader accepts.
  ZipWriter(folder / "ours.zip", ZipWriter::Method::kStore).Finish();
  EXPECT_THAT(ZipReader(folder / "ours.zip").Names(), IsEmpty());
}

}  // namespace
