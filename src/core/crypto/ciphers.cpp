/*
 * Encrypts and decrypts strings with OpenSSL, in two layers. Transform works on raw bytes and
 * serves the TripleDES and AES functions directly. TransformText adds scrambling and Base64 around
 * it for the lettered types, and the Encrypt and Decrypt overloads all end there. No state is
 * shared between calls: each makes its own cipher context, and the tables are constant.
 */
#include <openssl/evp.h>

#include "core/crypto/base64.h"
#include "core/crypto/crypt_utils.h"
#include "core/text/numbers.h"

namespace plumwick::CryptUtils {
namespace {

using Text = std::string_view;
using Variant = const EVP_CIPHER* (*)();

// The values are those EVP_CipherInit_ex expects for its last argument.
enum Direction { kDecrypt = 0, kEncrypt = 1 };

struct Cipher {
  Text name;
  std::span<const Variant> variants;  ///< One for each length of key.
  std::array<uint8_t, 2> scramble;    ///< For the even and the odd bytes of a text. Stored texts depend on these.
};

// OpenSSL hands out its ciphers through functions, so the tables hold the functions and can be
// constexpr.
constexpr Variant kTripleDesVariants[] = {EVP_des_ede_cbc, EVP_des_ede3_cbc};
constexpr Variant kAesVariants[] = {EVP_aes_128_cbc, EVP_aes_192_cbc, EVP_aes_256_cbc};
constexpr Cipher kTripleDes{"TripleDES", kTripleDesVariants, {0x5A, 0xC3}};
constexpr Cipher kAes{"AES", kAesVariants, {0x96, 0x2D}};

constexpr std::pair<Text, EncryptType> kTypeNames[] = {
    {"C", EncryptType::kC}, {"T", EncryptType::kT}, {"N", EncryptType::kN}};

const uint8_t* BytesOf(Text text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// EVP_CipherInit_ex takes bare pointers and reads as many bytes as the cipher needs, so the
// lengths must match exactly before it is called.
const EVP_CIPHER* ChooseVariant(const Cipher& cipher, Text key, Text iv) {
  for (const Variant variant : cipher.variants) {
    if (EVP_CIPHER_key_length(variant()) == std::ssize(key) && EVP_CIPHER_iv_length(variant()) == std::ssize(iv)) {
      return variant();
    }
  }
  throw kiln::Error("{} takes no key of {} bytes with an initial vector of {}", cipher.name, key.size(), iv.size());
}

std::string Transform(const Cipher& cipher, Direction direction, Text input, Text keyText, Text ivText) {
  const std::string key = Encode(keyText, TextEncoding::kASCII);
  const std::string iv = Encode(ivText, TextEncoding::kASCII);
  const EVP_CIPHER* variant = ChooseVariant(cipher, key, iv);
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);

  // Padding adds up to one block when encrypting: 16 bytes under AES become 32, and an empty input
  // becomes 16.
  std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
  auto* const start = reinterpret_cast<uint8_t*>(output.data());
  int body = 0;
  int tail = 0;
  // The size test comes first because the length is then cast to int. The final step writes after
  // the body and, when decrypting, checks the padding, so an empty or cut-off input throws.
  if (input.size() > INT_MAX - EVP_MAX_BLOCK_LENGTH ||
      !EVP_CipherInit_ex(context.get(), variant, nullptr, BytesOf(key), BytesOf(iv), direction) ||
      !EVP_CipherUpdate(context.get(), start, &body, BytesOf(input), static_cast<int>(input.size())) ||
      !EVP_CipherFinal_ex(context.get(), start + body, &tail)) {
    throw kiln::Error("{}: the key is wrong or the data is damaged", cipher.name);
  }
  output.resize(body + tail);
  return output;
}

/// Its own inverse.
std::string Scramble(const Cipher& cipher, Text text) {
  std::string bytes(text);
  // The position counts bytes, not characters. For TripleDES, "AB" (41 42) becomes 1B 81.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= cipher.scramble[i % 2];
  return bytes;
}

std::string TransformText(EncryptType type, Direction direction, Text content, Text password, Text iv) {
  if (type == EncryptType::kN) return std::string(content);
  if (type != EncryptType::kC && type != EncryptType::kT) return {};
  const Cipher& cipher = type == EncryptType::kC ? kTripleDes : kAes;
  // Decryption undoes these steps in reverse order. Five bytes under AES give one block of 16,
  // which is 24 characters of Base64.
  if (direction == kEncrypt) return ToBase64(Transform(cipher, kEncrypt, Scramble(cipher, content), password, iv));
  return Scramble(cipher, Transform(cipher, kDecrypt, FromBase64(content), password, iv));
}

EncryptType ParseType(Text text) {
  for (const auto& [name, type] : kTypeNames) {
    if (name == kiln::Trim(text)) return type;
  }
  // A number outside the enum is accepted here, and TransformText then gives the empty text for
  // it. A lower-case letter matches no name and is no number, so it throws.
  if (const std::optional<int> number = TryParse<int>(text)) return EncryptType{*number};
  throw kiln::Error("\"{}\" is not an EncryptType", text);
}

}  // namespace

// These four neither scramble nor use Base64, so their results cannot be exchanged with those of
// EncryptC or EncryptT.
std::string TripleDESEncrypt(Text bytes, Text key, Text iv) { return Transform(kTripleDes, kEncrypt, bytes, key, iv); }
std::string TripleDESDecrypt(Text bytes, Text key, Text iv) { return Transform(kTripleDes, kDecrypt, bytes, key, iv); }
std::string AESEncrypt(Text bytes, Text key, Text iv) { return Transform(kAes, kEncrypt, bytes, key, iv); }
std::string AESDecrypt(Text bytes, Text key, Text iv) { return Transform(kAes, kDecrypt, bytes, key, iv); }

std::string EncryptC(Text content, Text password, Text iv) { return Encrypt(content, password, iv, EncryptType::kC); }
std::string DecryptC(Text content, Text password, Text iv) { return Decrypt(content, password, iv, EncryptType::kC); }
std::string EncryptT(Text content, Text password, Text iv) { return Encrypt(content, password, iv, EncryptType::kT); }
std::string DecryptT(Text content, Text password, Text iv) { return Decrypt(content, password, iv, EncryptType::kT); }

std::string Encrypt(Text content, Text password, Text iv, EncryptType type) {
  return TransformText(type, kEncrypt, content, password, iv);
}

std::string Decrypt(Text content, Text password, Text iv, EncryptType type) {
  return TransformText(type, kDecrypt, content, password, iv);
}

// The type is parsed before anything else, so an unreadable one throws even when the content is
// empty.
std::string Encrypt(Text content, Text password, Text iv, Text type) {
  return Encrypt(content, password, iv, ParseType(type));
}

std::string Decrypt(Text content, Text password, Text iv, Text type) {
  return Decrypt(content, password, iv, ParseType(type));
}

}  // namespace plumwick::CryptUtils
