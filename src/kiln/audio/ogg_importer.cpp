/*
 * Turns Ogg Vorbis bytes into a SoundClip. A probe decoder tells the format and length, and the
 * clip made from them opens a new decoder for each reading. A short clip is read through at once
 * and replaced by one of plain samples.
 */
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "kiln/audio/sound_clip.h"

namespace kiln {
namespace {

/// Effects are decoded once, so that starting one costs nothing; music would take too much memory.
constexpr double kLongestDecodedSeconds = 5;

using Bytes = std::shared_ptr<const std::string>;

std::shared_ptr<stb_vorbis> OpenDecoder(const Bytes& bytes) {
  const int size = static_cast<int>(std::min<size_t>(bytes->size(), INT32_MAX));
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_memory(reinterpret_cast<const uint8_t*>(bytes->data()), size, &error, nullptr);
  if (!decoder) throw Error("this is not an Ogg Vorbis sound, or it is damaged");
  // The decoder reads the bytes in place, so its deleter holds a share of them until it is closed.
  return {decoder, [bytes](stb_vorbis* spent) { stb_vorbis_close(spent); }};
}

std::shared_ptr<Asset> ImportOgg(AssetFile& file) {
  const Bytes bytes = std::make_shared<std::string>(std::move(file.bytes));
  const auto probe = OpenDecoder(bytes);
  const stb_vorbis_info info = stb_vorbis_get_info(probe.get());
  const SoundFormat format{info.channels, static_cast<int>(info.sample_rate)};
  const size_t frames = stb_vorbis_stream_length_in_samples(probe.get());

  const auto clip = std::make_shared<SoundClip>(format, frames, [bytes, channels = format.channels](size_t frame) {
    const auto decoder = OpenDecoder(bytes);
    if (frame > 0) stb_vorbis_seek(decoder.get(), frame);
    return [decoder, channels](std::span<int16_t> into) -> size_t {
      // The library counts frames and a SampleReader counts samples: 1000 stereo frames are 2000
      // samples.
      return channels * stb_vorbis_get_samples_short_interleaved(decoder.get(), channels, into.data(), into.size());
    };
  });
  if (clip->Length() > kLongestDecodedSeconds) return clip;

  std::vector<int16_t> samples(frames * format.channels);
  // Decoding may yield fewer samples than the stated length, so the unfilled tail is cut off.
  samples.resize(clip->Read(0, false)(samples));
  return std::make_shared<SoundClip>(format, std::move(samples));
}

}  // namespace

KILN_IMPORTER(".ogg", ImportOgg);

}  // namespace kiln
