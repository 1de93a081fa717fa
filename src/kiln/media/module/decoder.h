#pragma once

#include <cstdint>
#include <string>
#include <vector>

// All that the media module and Kiln share. The module is built on its own and opened on first use, so that a program
// pays for the codecs' libraries only once it plays something: this header holds plain types and nothing of Kiln.
namespace kiln::media {

/// A picture, its bottom row first, four bytes a pixel: red, green, blue and alpha.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  double seconds = 0;  ///< When it shows, counted from the start.
  std::vector<uint8_t> rgba;
};

/// Interleaved 16-bit samples, in the format of StreamFacts.
struct DecodedSound {
  double seconds = 0;
  std::vector<int16_t> samples;
};

struct StreamFacts {
  double duration = 0;  ///< In seconds; 0 when nobody knows, as for a camera.
  int width = 0;        ///< 0 without pictures.
  int height = 0;
  int channels = 0;  ///< 1 or 2; 0 without sound.
  int rate = 0;
};

/// What to open: a file, or a device of a format such as "video4linux2", with the picture that one would like.
struct DecoderRequest {
  std::string url;
  std::string format;  ///< Empty for a file, whose format is found from its content.
  int width = 0;       ///< 0 leaves it to the device.
  int height = 0;
  int frameRate = 0;
};

/// Reads one file or device. One thread at a time may use it. Its functions throw std::runtime_error for a stream that
/// cannot be read, with a message for a person.
class Decoder {
 public:
  virtual ~Decoder() = default;

  virtual const StreamFacts& Facts() const = 0;

  /// Reads until it has decoded something, and adds it. False at the end, once nothing more is left to add.
  virtual bool Decode(std::vector<DecodedPicture>& pictures, std::vector<DecodedSound>& sounds) = 0;

  /// Goes back to the beginning. A device goes on.
  virtual void Rewind() = 0;
};

/// The module's entry, found by the name kOpenDecoder. Throws as a Decoder does.
using OpenDecoderFunction = Decoder* (*)(const DecoderRequest& request);
inline constexpr char kOpenDecoder[] = "KilnOpenDecoder";

}  // namespace kiln::media
