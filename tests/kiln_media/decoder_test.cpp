/*
 * Checks the decoder by itself and the MediaStream that runs ahead of need, on short clips made
 * with ffmpeg during the test. A decoder is pulled by hand: Decode appends pictures and sounds to
 * the lists it is given until it returns false, and Rewind starts the file over. A stream opens
 * and decodes while the test goes on, so its tests wait with StepUntil and ask for what is due at
 * a given time. A bad file shows as an exception from the decoder and as a status from the stream.
 */
#include <fstream>

#include "kiln/media/media_module.h"
#include "kiln/media/media_stream.h"
#include "support/engine_test.h"
#include "support/ffmpeg.h"

namespace {

using namespace kiln;
using testing::HasSubstr;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFramesPerSecond = 30;

/// Two seconds of H.264: blue below, red above, and a 600 Hz tone in AAC.
Path MakeVideo(const Path& file, std::string_view extra = "") {
  return test::Ffmpeg(
      fmt::format("-f lavfi -i color=c=blue:s={}x{}:r={}:d=2,drawbox=x=0:y=0:w={}:h={}:color=red:t=fill "
                  "-f lavfi -i sine=frequency=600:duration=2 -c:v libx264 -pix_fmt yuv420p -c:a aac "
                  "-shortest {}",
                  kWidth, kHeight, kFramesPerSecond, kWidth, kHeight / 2, extra),
      file);
}

// The kernel lists the files mapped into this process, one mapping to a line, so this finds the
// library however it was loaded.
bool IsMediaLibraryLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libavcodec") != std::string::npos) return true;
  }
  return false;
}

struct Rgb {
  int r, g, b;
};

Rgb PixelOf(const media::DecodedPicture& picture, int x, int y) {
  // Four bytes to a pixel and no padding between rows: (32, 4) in a picture 64 wide begins at (4 *
  // 64 + 32) * 4 = 1152.
  const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
  return {p[0], p[1], p[2]};
}

class Decoding : public test::EngineTest {};

TEST_F(Decoding, AnH264FileGivesItsDurationItsFramesInOrderAndItsSound) {
  const Path file = MakeVideo(folder / "clip.mp4");
  // This holds only while nothing in the process has loaded the codecs yet, so the check has to
  // come before OpenDecoder.
  EXPECT_FALSE(IsMediaLibraryLoaded()) << "an app that plays nothing must not load the codecs";
  const auto decoder = media::OpenDecoder({.url = file.string()});
  EXPECT_TRUE(IsMediaLibraryLoaded());

  const media::StreamFacts& facts = decoder->Facts();
  EXPECT_NEAR(facts.duration, 2, 0.05);
  EXPECT_EQ(facts.width, kWidth);
  EXPECT_EQ(facts.height, kHeight);
  EXPECT_EQ(facts.channels, 1);
  EXPECT_GT(facts.rate, 0);

  std::vector<media::DecodedPicture> pictures;
  std::vector<media::DecodedSound> sounds;
  while (decoder->Decode(pictures, sounds)) {
  }
  ASSERT_EQ(pictures.size(), 2 * kFramesPerSecond);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_NEAR(pictures[i].seconds, static_cast<double>(i) / kFramesPerSecond, 1e-3) << i;
  }
  const media::DecodedPicture& first = pictures.front();
  ASSERT_EQ(first.rgba.size(), size_t{kWidth * kHeight * 4});
  const Rgb bottom = PixelOf(first, kWidth / 2, 4);
  const Rgb top = PixelOf(first, kWidth / 2, kHeight - 4);
  EXPECT_LT(bottom.r, 40) << "the bottom row comes first";
  EXPECT_GT(bottom.b, 200);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 40);

  size_t samples = 0;
  for (const auto& sound : sounds) samples += sound.samples.size();
  EXPECT_NEAR(static_cast<double>(samples) / facts.rate, 2, 0.1);

  decoder->Rewind();
  pictures.clear();
  ASSERT_TRUE(decoder->Decode(pictures, sounds));
  // One call may bring sound alone, so decoding goes on until a picture turns up or the file ends.
  while (pictures.empty() && decoder->Decode(pictures, sounds)) {
  }
  ASSERT_FALSE(pictures.empty());
  EXPECT_NEAR(pictures.front().seconds, 0, 1e-3) << "a rewound file starts again";
}

TEST_F(Decoding, AMissingOrDamagedFileIsAnErrorThatNamesIt) {
  const Path good = MakeVideo(folder / "good.mp4");
  std::string bytes = ReadFile(good);
  const std::map<std::string, std::string> cases = {
      {"missing.mp4", ""},
      {"noise.mp4", std::string(20000, '\x5a')},
      {"headless.mp4", bytes.substr(bytes.size() / 2)},
  };
  for (const auto& [name, content] : cases) {
    // An entry without content is not written, which makes that file the missing one.
    if (!content.empty()) folder.Write(name, content);
    try {
      media::OpenDecoder({.url = (folder / name).string()});
      ADD_FAILURE() << name << " opened";
    } catch (const Error& failure) {
      EXPECT_THAT(failure.what(), HasSubstr(name));
    }
  }
}

TEST_F(Decoding, AFileDamagedAnywhereDecodesWhatItCanOrFails) {
  const std::string good = ReadFile(MakeVideo(folder / "good.mp4"));
  constexpr int kPlaces = 24;
  int failures = 0;
  for (int place = 0; place < kPlaces; ++place) {
    std::string bytes = good;
    const size_t at = bytes.size() * place / kPlaces;
    // This changes each byte it touches: b * 31 + 7 differs from b by 30 * b + 7, an odd number
    // and so not a multiple of 256.
    for (size_t i = at; i < std::min(bytes.size(), at + 97); ++i) bytes[i] = static_cast<char>(bytes[i] * 31 + 7);
    const Path file = folder.Write(fmt::format("damaged{}.mp4", place), bytes);
    try {
      const auto decoder = media::OpenDecoder({.url = file.string()});
      std::vector<media::DecodedPicture> pictures;
      std::vector<media::DecodedSound> sounds;
      // The bound on the steps ends the loop even if damage made Decode return true for ever.
      for (int steps = 0; decoder->Decode(pictures, sounds) && steps < 10000; ++steps) {
        for (const auto& picture : pictures) {
          ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width) * picture.height * 4);
        }
        pictures.clear();
      }
    } catch (const std::exception&) {
      // A decoder's own failure is a std::runtime_error, which a MediaStream reports with the file's name.
      ++failures;
    }
  }
  EXPECT_LT(failures, kPlaces) << "some damage inside the pictures is passed over";
}

TEST_F(Decoding, AStreamDecodesAheadAndHandsOutPicturesAsTheyFallDue) {
  const Path file = MakeVideo(folder / "clip.mp4");
  MediaStream stream({.url = file.string()}, false);
  ASSERT_TRUE(StepUntil([&] { return stream.GetStatus() != MediaStream::Status::kOpening; }));
  ASSERT_EQ(stream.GetStatus(), MediaStream::Status::kOpen) << stream.Failure();
  EXPECT_NEAR(stream.Facts().duration, 2, 0.05);

  double latest = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (const auto picture = stream.TakePicture(0.5)) {
      EXPECT_GT(picture->seconds, latest) << "each picture is handed out once";
      EXPECT_LE(picture->seconds, 0.5) << "and not before it is due";
      latest = picture->seconds;
    }
    // At 30 pictures a second the one due at 0.5 s is number 15, counted from 0; the small margin
    // allows for a stamp rounded just below it.
    return latest > 0.5 - 1e-6;
  }));
  EXPECT_FALSE(stream.TakePicture(0.5));

  int taken = 0;
  ASSERT_TRUE(StepUntil([&] {
    // Nothing plays the sound here, so it is dropped by hand. With a time far past the end, a call
    // to TakePicture may skip pictures that are already late, so fewer than the clip's 60 are
    // taken.
    stream.DropSound(1e9);
    taken += stream.TakePicture(1e9).has_value();
    return stream.IsDrained();
  }));
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, 2 * kFramesPerSecond) << "late pictures are passed over";
}

TEST_F(Decoding, ALoopingStreamRunsItsTimeOnAcrossLaps) {
  const Path file = MakeVideo(folder / "clip.mp4");
  MediaStream stream({.url = file.string()}, true);
  double latest = 0;
  ASSERT_TRUE(StepUntil([&] {
    stream.DropSound(latest);
    if (auto picture = stream.TakePicture(latest + 0.1)) latest = picture->seconds;
    // The clip lasts 2 s, so 4.5 lies in the third lap: the stamps run on instead of starting from
    // 0 again.
    return latest > 4.5;
  }));
  EXPECT_FALSE(stream.IsDrained());
}

TEST_F(Decoding, AStreamOfADamagedFileFails) {
  // The constructor does not throw for a bad file; the failure arrives later as a status. A failed
  // stream also counts as drained, so a loop waiting for its end finishes.
  MediaStream stream({.url = folder.Write("bad.mp4", "not a video").string()}, false);
  ASSERT_TRUE(StepUntil([&] { return stream.GetStatus() == MediaStream::Status::kFailed; }));
  EXPECT_THAT(stream.Failure(), HasSubstr("bad.mp4"));
  EXPECT_TRUE(stream.IsDrained());
}

}  // namespace
