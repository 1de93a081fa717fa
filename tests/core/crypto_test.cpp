/*
 * Checks digests, checksums, LZMA files and ciphers against known values and against the command
 * line tools, in both directions. Files pass through the test's own folder: the code under test
 * writes one, a shell command reads it and writes its own, and the code reads that back. The later
 * tests start background jobs and step frames until their completions have added to a shared list.
 * Failing input is covered beside the good input, since a failed job must still report and a
 * failed unpacking must leave the old file alone.
 */
#include "core/crypto/crypt_utils.h"
#include "kiln/assets/scenes.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;

class CryptTest : public test::EngineTest {
 protected:
  // Runs the command inside the test folder, so commands name files by relative paths. Output is
  // discarded and only exit status 0 counts as success, so a tool that is not installed also shows
  // up as a failure.
  bool Shell(const std::string& command) {
    return std::system(fmt::format("cd '{}' && ({}) >/dev/null 2>&1", folder.Root().string(), command).c_str()) == 0;
  }

  static std::string Hex(std::string_view text) {
    std::string hex;
    // The cast keeps a byte such as 0xE9 as "e9"; a signed char would be formatted as a negative
    // number.
    for (const char c : text) hex += fmt::format("{:02x}", uint8_t(c));
    return hex;
  }

  std::vector<std::string> finished;
  // Copies of this go to several jobs at once, and all of them append to the same list through the
  // captured fixture.
  CryptUtils::Completion record = [this](std::string answer) { finished.push_back(answer); };
};

TEST_F(CryptTest, DigestsAndChecksumsAreTheStandardOnes) {
  EXPECT_EQ(CryptUtils::Md5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(CryptUtils::Md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // In little-endian UTF-16 the letter is the two bytes E9 00. The length is given because the
  // second byte would otherwise end the string.
  EXPECT_EQ(CryptUtils::Md5("é", TextEncoding::kUnicode), CryptUtils::Md5(std::string("\xE9\0", 2)));
  EXPECT_EQ(CryptUtils::CRC32(""), 0);
  EXPECT_EQ(CryptUtils::CRC32Base64(""), "AAAAAA==");
  EXPECT_EQ(CryptUtils::CRC32("abc"), 0x352441C2);
  // The Base64 form encodes the four checksum bytes low byte first: 0x352441C2 is written as C2 41
  // 24 35.
  EXPECT_EQ(CryptUtils::CRC32Base64("abc"), "wkEkNQ==");
  EXPECT_EQ(CryptUtils::CRC32("The quick brown fox jumps over the lazy dog"), int32_t(0x414FA339));

  const Path file = folder.Write("file", "abc");
  EXPECT_EQ(CryptUtils::Md5FromFile(file), CryptUtils::Md5("abc"));
  EXPECT_EQ(CryptUtils::CRC32FromFile(file), 0x352441C2);
  EXPECT_EQ(CryptUtils::CRC32Base64FromFile(file), "wkEkNQ==");
  EXPECT_THROW(CryptUtils::Md5FromFile(folder / "missing"), Error);
}

TEST_F(CryptTest, LzmaFilesCrossWithTheStandardToolAndABrokenOneIsNoShortFile) {
  std::string content;
  // The numbers run 0, 919, 838 and so on and repeat after 1000 steps, which gives varied text
  // that can still be compressed.
  for (int i = 0; content.size() < 100'000; ++i) content += std::to_string(i * 7919 % 1000);
  for (const std::string& bytes : {std::string(), content}) {
    CryptUtils::CompressFileLZMA(folder.Write("plain", bytes), folder / "ours");
    const std::string packed = ReadFile(folder / "ours");
    // The file starts with five fixed bytes and then the unpacked length in eight bytes, low byte
    // first, so a length of 258 would read 02 01 and six zeros. The explicit 5 keeps the zero
    // bytes in the string.
    std::string header("\x5D\0\0\x40\0", 5);
    for (int i = 0; i < 8; ++i) header += char(uint64_t(bytes.size()) >> 8 * i);
    EXPECT_EQ(packed.substr(0, 13), header);
    EXPECT_TRUE(CryptUtils::IsLZMACompressFile(folder / "ours"));
    // The tool unpacks our file and packs the same input itself. This is an assertion because the
    // next step needs the tool's file.
    ASSERT_TRUE(Shell("lzma_alone d ours back && cmp plain back && lzma_alone e plain theirs"));
    CryptUtils::DecompressFileLZMA(folder / "theirs", folder / "unpacked");
    EXPECT_EQ(ReadFile(folder / "unpacked"), bytes);
  }

  // The loop ended with the long text, so "ours" and "unpacked" both belong to it. The checks
  // below rely on that to see that the old output survives.
  const std::string packed = ReadFile(folder / "ours");
  std::string boasting = packed;
  boasting[12] = '\x7F';  // claims far more than the stream holds
  // Three kinds of damage: a stream cut in half, a header with no stream after it, and a length
  // whose highest byte was raised.
  for (const std::string& broken : {packed.substr(0, packed.size() / 2), packed.substr(0, 13), boasting}) {
    EXPECT_THROW(CryptUtils::DecompressFileLZMA(folder.Write("broken", broken), folder / "unpacked"), Error);
    EXPECT_EQ(ReadFile(folder / "unpacked"), content) << "a failed unpacking replaces nothing";
  }
  EXPECT_FALSE(CryptUtils::IsLZMACompressFile(folder.Write("short", "\x5D\0\0")));
  EXPECT_FALSE(CryptUtils::IsLZMACompressFile(folder / "plain"));
}

TEST_F(CryptTest, BlockCiphersCrossWithOpenssl) {
  // The key length has to select the variant: 24 or 16 bytes for triple DES with three or two
  // keys, 16 or 32 for AES. The IV is one block long, 8 or 16 bytes.
  struct Case {
    std::string key, iv, tool;
    std::string (*encrypt)(std::string_view, std::string_view, std::string_view);
    std::string (*decrypt)(std::string_view, std::string_view, std::string_view);
  };
  const Case cases[] = {
      {"0123456789abcdefFEDCBA98", "init-vec", "des-ede3-cbc", CryptUtils::TripleDESEncrypt,
       CryptUtils::TripleDESDecrypt},
      {"0123456789abcdef", "init-vec", "des-ede-cbc", CryptUtils::TripleDESEncrypt, CryptUtils::TripleDESDecrypt},
      {"0123456789abcdef", "0123456789ABCDEF", "aes-128-cbc", CryptUtils::AESEncrypt, CryptUtils::AESDecrypt},
      {"0123456789abcdef0123456789ABCDEF", "0123456789ABCDEF", "aes-256-cbc", CryptUtils::AESEncrypt,
       CryptUtils::AESDecrypt},
  };
  const std::string plain = "seventeen bytes!!\0 and a NUL";
  folder.Write("plain", plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // The key and IV are passed in hex rather than derived from a password, so the files hold bare
    // ciphertext without a salt header.
    const std::string tool = fmt::format("openssl enc -{} -K {} -iv {}", c.tool, Hex(c.key), Hex(c.iv));
    folder.Write("ours", c.encrypt(plain, c.key, c.iv));
    ASSERT_TRUE(Shell(tool + " -d -in ours -out back && cmp plain back && " + tool + " -in plain -out theirs"));
    EXPECT_EQ(c.decrypt(ReadFile(folder / "theirs"), c.key, c.iv), plain);
    // Ciphertext is made of whole blocks, so one byte less cannot be valid. A key one byte longer,
    // 17, 25 or 33 bytes, matches no key size.
    EXPECT_THROW(c.decrypt(ReadFile(folder / "theirs").substr(1), c.key, c.iv), Error);
    EXPECT_THROW(c.encrypt(plain, c.key + "x", c.iv), Error);
  }
}

TEST_F(CryptTest, TextCiphersGoBothWaysByTypeLetterOrNumber) {
  const std::string text = "héllo, 世界";
  const std::string des = "0123456789abcdefFEDCBA98", aes = "0123456789abcdef0123456789abcdef";
  const std::string desIv = "12345678", aesIv = "1234567890abcdef";
  EXPECT_EQ(CryptUtils::DecryptC(CryptUtils::EncryptC(text, des, desIv), des, desIv), text);
  EXPECT_EQ(CryptUtils::DecryptT(CryptUtils::EncryptT(text, aes, aesIv), aes, aesIv), text);
  // Encrypting by letter and decrypting by number shows that both spellings select the same
  // cipher.
  EXPECT_EQ(CryptUtils::Decrypt(CryptUtils::Encrypt(text, aes, aesIv, "T"), aes, aesIv, "2"), text);
  EXPECT_NE(CryptUtils::EncryptC(text, des, desIv), CryptUtils::Encrypt(text, des, desIv, "N"));
  EXPECT_EQ(CryptUtils::Encrypt(text, "", "", "N"), text);
  EXPECT_EQ(CryptUtils::Decrypt(text, "", "", EncryptType::kN), text);
  // An enum value outside the known types gives an empty text, while an unknown letter throws. The
  // letters are case-sensitive, so "c" is not "C".
  EXPECT_EQ(CryptUtils::Encrypt(text, "", "", EncryptType{7}), "");
  EXPECT_THROW(CryptUtils::Encrypt(text, "", "", "c"), Error);
  EXPECT_THROW(CryptUtils::DecryptC("not base64!", des, desIv), Error);
}

TEST_F(CryptTest, EachJobReportsItsOwnAnswerInALaterFrameAndLeavesNoWatcher) {
  const Path plain = folder.Write("plain", std::string(50'000, 'x'));
  CryptUtils::Md5Asyn("abc", record);
  CryptUtils::Md5Asyn("", record);
  CryptUtils::CompressFileLZMAAsyn(plain, folder / "packed", "pack", record);
  // The fourth job has no completion, so only three answers are awaited below.
  CryptUtils::Md5FromFileAsyn(plain, nullptr);
  EXPECT_THAT(finished, IsEmpty());
  EXPECT_TRUE(SceneObject::Find("__MD5Thread__"));
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 3; }));
  // The jobs may finish in any order, so the answers are compared without one.
  EXPECT_THAT(finished, UnorderedElementsAre(CryptUtils::Md5("abc"), CryptUtils::Md5(""), "pack"));

  CryptUtils::DecompressFileLZMAAsyn(folder / "packed", folder / "back", "unpack", record);
  // The input is no LZMA file. The job logs an error that names it, yet still reports its tag, so
  // a caller waiting for the answer is not left hanging.
  CryptUtils::DecompressFileLZMAAsyn(plain, folder / "never", "fails", record);
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 5; }));
  EXPECT_THAT(finished, IsSupersetOf({"unpack", "fails"}));
  EXPECT_EQ(ReadFile(folder / "back"), ReadFile(plain));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("plain")));
  // The watcher objects may outlast the last answer by a frame, so one more is stepped before
  // looking for them.
  Step();
  EXPECT_FALSE(SceneObject::Find("__MD5Thread__"));
  EXPECT_FALSE(SceneObject::Find("__LZMAThread__"));
}

TEST_F(CryptTest, ASceneLoadDropsTheCompletion) {
  CryptUtils::Md5Asyn("abc", record);
  Scenes::LoadNow("Empty");
  // Nothing signals a dropped completion, so the test gives it ten frames to turn up.
  Step(10);
  EXPECT_THAT(finished, IsEmpty());
}

}  // namespace
}  // namespace plumwick
