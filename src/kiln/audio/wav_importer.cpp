/*
 * Converts a WAV file to 16-bit samples held in memory. ImportWav finds the format chunk, settles
 * the encoding and sample width, converts the data chunk sample by sample and leaves it to
 * SoundClip to check the channels and rate. File fields are read through ReadAt, which throws when
 * they lie beyond the end.
 */
#include <bit>

#include "kiln/audio/sound_clip.h"

namespace kiln {
namespace {

// WAV numbers are little-endian, and ReadAt copies them as they lie.
static_assert(std::endian::native == std::endian::little);

enum Encoding : uint16_t { kWhole = 1, kFloating = 3, kExtended = 0xFFFE };

// Laid out as in the file, 16 bytes without padding, so that it can be copied whole. Keep the
// order and types.
struct FormatChunk {
  uint16_t encoding;
  uint16_t channels;
  int32_t rate;
  uint32_t bytesPerSecond;
  uint16_t bytesPerFrame;
  uint16_t bitsPerSample;
};

constexpr size_t kFileHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kExtendedEncodingOffset = 24;

/// What a writer that could not go back leaves as a chunk's size.
constexpr uint32_t kUnknownSize = UINT32_MAX;

template <class T>
T ReadAt(std::string_view bytes, size_t offset) {
  if (offset + sizeof(T) > bytes.size()) throw Error("the sound is cut short");
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

std::string_view FindChunk(std::string_view file, std::string_view name) {
  for (size_t at = kFileHeaderSize;;) {
    // This also ends the search: past the last chunk there is no size to read, so a missing chunk
    // throws.
    const uint32_t size = ReadAt<uint32_t>(file, at + name.size());
    const std::string_view content = file.substr(at + kChunkHeaderSize, size);
    if (content.size() < size && size != kUnknownSize) throw Error("the sound is cut short");
    if (file.substr(at).starts_with(name)) return content;
    // Chunks are padded to an even size: one of 5 bytes at 12 is followed by the next at 12 + 8 +
    // 5 + 1 = 26.
    at += kChunkHeaderSize + content.size() + size % 2;
  }
}

int16_t ReadSample(std::string_view bytes, bool isFloating) {
  // The clamp keeps the cast in range, and fmax turns a NaN into -1. 0.5 becomes 16383.
  if (isFloating) return static_cast<int16_t>(std::fmin(std::fmax(ReadAt<float>(bytes, 0), -1), 1) * INT16_MAX);
  // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (bytes.size() == 1) return static_cast<int16_t>((ReadAt<uint8_t>(bytes, 0) + INT8_MIN) << 8);
  // Keeps the two highest bytes, which come last: of a 24-bit sample, the second and third.
  return ReadAt<int16_t>(bytes, bytes.size() - sizeof(int16_t));
}

std::shared_ptr<Asset> ImportWav(AssetFile& file) {
  if (!file.bytes.starts_with("RIFF")) throw Error("this is not a WAV sound");
  const std::string_view header = FindChunk(file.bytes, "fmt ");
  const auto format = ReadAt<FormatChunk>(header, 0);
  const int encoding =
      format.encoding == kExtended ? ReadAt<uint16_t>(header, kExtendedEncodingOffset) : format.encoding;
  const size_t width = format.bitsPerSample / 8;
  const bool isKnown = encoding == kWhole ? width >= 1 && width <= 4 : encoding == kFloating && width == sizeof(float);
  if (!isKnown) throw Error("WAV encoding {} at {} bits cannot be played", encoding, format.bitsPerSample);

  const std::string_view data = FindChunk(file.bytes, "data");
  // The check above has ruled out a width of 0. Bytes short of a whole sample at the end are
  // dropped.
  std::vector<int16_t> samples(data.size() / width);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = ReadSample(data.substr(i * width, width), encoding == kFloating);
  }
  return std::make_shared<SoundClip>(SoundFormat{format.channels, format.rate}, std::move(samples));
}

}  // namespace

KILN_IMPORTER(".wav", ImportWav);

}  // namespace kiln
