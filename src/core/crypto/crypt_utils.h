#pragma once

#include "core/text/text_encoding.h"
#include "kiln/object/callback.h"
#include "kiln/system/files.h"

namespace plumwick {

/// The text ciphers: C is TripleDES, T is AES and N is none.
enum class EncryptType { kC = 1, kT = 2, kN = 3 };

/// Digests, checksums, LZMA files and ciphers. Bytes are held in strings, and a text without an encoding is UTF-8.
/// Failures are thrown. Any thread may call all but the Asyn forms.
namespace CryptUtils {

/// Called on the main thread in a later frame, unless a scene load comes first; also when the job has failed, which is
/// logged.
using Completion = kiln::Callback<void(std::string)>;

/// 32 upper-case hexadecimal digits.
std::string Md5(std::string_view bytes);
std::string Md5(std::string_view text, TextEncoding encoding);
std::string Md5FromFile(const kiln::Path& file);

/// The completion gets the digest. Any number of jobs may run at once.
void Md5Asyn(std::string bytes, Completion onFinished);
void Md5FromFileAsyn(const kiln::Path& file, Completion onFinished);

int32_t CRC32(std::string_view bytes, TextEncoding encoding = TextEncoding::kUTF8);
int32_t CRC32FromFile(const kiln::Path& file);

/// The checksum's four bytes, least significant first, in Base64.
std::string CRC32Base64(std::string_view bytes, TextEncoding encoding = TextEncoding::kUTF8);
std::string CRC32Base64FromFile(const kiln::Path& file);

/// These replace `outFile` whole, or leave it as it was.
void CompressFileLZMA(const kiln::Path& inFile, const kiln::Path& outFile);
void DecompressFileLZMA(const kiln::Path& inFile, const kiln::Path& outFile);

/// The completion gets `key`.
void CompressFileLZMAAsyn(kiln::Path inFile, kiln::Path outFile, std::string key, Completion onFinished);
void DecompressFileLZMAAsyn(kiln::Path inFile, kiln::Path outFile, std::string key, Completion onFinished);

/// Whether it begins as the files of CompressFileLZMA do.
bool IsLZMACompressFile(const kiln::Path& file);

// CBC with PKCS7 padding, keyed by the ASCII bytes of the texts. TripleDES takes a key of 16 or 24 characters and a
// vector of 8; AES a key of 16, 24 or 32 and a vector of 16.
std::string TripleDESEncrypt(std::string_view bytes, std::string_view key, std::string_view iv);
std::string TripleDESDecrypt(std::string_view bytes, std::string_view key, std::string_view iv);
std::string AESEncrypt(std::string_view bytes, std::string_view key, std::string_view iv);
std::string AESDecrypt(std::string_view bytes, std::string_view key, std::string_view iv);

// The same over a scrambled text, to and from Base64.
std::string EncryptC(std::string_view content, std::string_view password, std::string_view iv);
std::string DecryptC(std::string_view content, std::string_view password, std::string_view iv);
std::string EncryptT(std::string_view content, std::string_view password, std::string_view iv);
std::string DecryptT(std::string_view content, std::string_view password, std::string_view iv);

/// A number that is no type gives the empty text.
std::string Encrypt(std::string_view content, std::string_view password, std::string_view iv, EncryptType type);
std::string Decrypt(std::string_view content, std::string_view password, std::string_view iv, EncryptType type);

/// `type` is a type's letter or its number.
std::string Encrypt(std::string_view content, std::string_view password, std::string_view iv, std::string_view type);
std::string Decrypt(std::string_view content, std::string_view password, std::string_view iv, std::string_view type);

}  // namespace CryptUtils
}  // namespace plumwick
