/*
 * Plays generated tones through the engine and judges mixing, timing and decoding by the level
 * measured at a given pitch. The fixture writes the tones as resources, sources load them by name
 * without extension, and a recorder built on the running engine turns playback into measurable
 * sound. Where there is no recorder, plain time steps take its place, and damaged files are judged
 * by their logged error.
 */
#include "kiln/assets/resources.h"
#include "kiln/audio/sound.h"
#include "kiln/audio/sound_listener.h"
#include "kiln/audio/sound_source.h"
#include "kiln/system/application.h"
#include "support/engine_test.h"
#include "support/ffmpeg.h"
#include "support/sound_recorder.h"

namespace {

using namespace kiln;

constexpr float kLow = 600;
constexpr float kHigh = 1800;
constexpr float kTolerance = 0.03f;

class Audio : public test::EngineTest {
 protected:
  Audio() {
    folder.Write("resources/low.wav", test::Tone(kLow, 1));
    folder.Write("resources/high.wav", test::Tone(kHigh, 0.2f));
  }

  static std::shared_ptr<SoundClip> Clip(std::string_view name) { return Resources::Load<SoundClip>(name); }

  static Ref<SoundSource> SourceOf(std::string_view name) {
    return SceneObject::Create()->AddComponent<SoundSource>([&](SoundSource& s) { s.SetClip(Clip(name)); });
  }
};

TEST_F(Audio, OneShotsMixOverTheClipAndEveryVolumeScalesThem) {
  test::SoundRecorder recorder(*engine);
  const Ref<SoundSource> source = SourceOf("low");
  source->SetLoop(true);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(Clip("high"), 0.5f);
  Eval("Sound.volume = 0.5");
  const test::Recording both = recorder.Record();
  // 0.8 from the source times 0.5 from Sound.volume gives 0.4; the one-shot has its own 0.5 on
  // top, which gives 0.2.
  EXPECT_NEAR(both.Level(kLow), 0.4f, kTolerance);
  EXPECT_NEAR(both.Level(kHigh), 0.2f, kTolerance);
  // 600 Hz fits 600 whole cycles into the one-second clip, so a seamless loop keeps its phase over
  // five laps and the level stays at 0.4.
  EXPECT_NEAR(recorder.Record(5).Level(kLow), 0.4f, kTolerance) << "a gap in the loop would shift the phase";

  const Ref<SoundListener> listener = source->Object().AddComponent<SoundListener>();
  // Five separate ways to silence the looping source, each undone before the next. A volume of NAN
  // has to count as silence.
  const std::function<void(bool)> switches[] = {
      [&](bool off) { source->SetMuted(off); }, [&](bool off) { Sound::SetVolume(off ? NAN : 9); },
      [&](bool off) { listener->SetEnabled(!off); }, [&](bool off) { off ? source->Pause() : source->Play(); },
      [&](bool off) { Application::SetPaused(off); }};
  // turn must stay a reference into the array: its distance from the start is the index that names
  // the failing switch.
  for (const auto& turn : switches) {
    turn(true);
    EXPECT_TRUE(recorder.Record().IsSilent()) << &turn - switches;
    turn(false);
    EXPECT_FALSE(recorder.Record().IsSilent()) << &turn - switches;
  }

  source->SetLoop(false);
  recorder.Record(1.1);
  EXPECT_TRUE(recorder.Record().IsSilent());
  source->Play();
  source->DestroyNow();
  EXPECT_TRUE(recorder.Record().IsSilent());
}

TEST_F(Audio, AClipTakesItsDelayAndItsTimeWithADeviceOrWithout) {
  for (const bool hasDevice : {true, false}) {
    Restart();
    std::optional<test::SoundRecorder> recorder;
    if (hasDevice) recorder.emplace(*engine);
    const auto pass = [&](double seconds, float level) {
      if (!recorder) return Advance(seconds);
      EXPECT_NEAR(recorder->Record(seconds).Level(kLow), level, kTolerance);
    };
    // With a recorder the time scale is 0, so the clip has to follow the sound output; without
    // one, game time has to carry it.
    Time::SetScale(hasDevice ? 0 : 1);
    const Ref<SoundSource> source = SourceOf("low");
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    pass(0.5, 0);
    pass(0.5, 1);
    // Half of the one-second clip has played here. The paused second must not count, so 0.4 more
    // leaves it playing and a further 0.1 ends it.
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    pass(1, 0);
    source->Play();
    pass(0.4, 1);
    EXPECT_TRUE(source->IsPlaying());
    pass(0.1, 1);
    EXPECT_FALSE(source->IsPlaying());
    pass(0.1, 0);
  }
}

TEST_F(Audio, EveryEncodingPlaysAtItsPitchAndLength) {
  const std::string tone = fmt::format("-i {} ", folder.Write("tone.wav", test::Tone(kLow, 6)).string());
  const std::pair<Path, std::string> files[] = {{"a.wav", "-c:a pcm_u8 -ar 22050"},
                                                {"b.wav", "-c:a pcm_s24le"},
                                                {"c.wav", "-c:a pcm_f32le -ac 1"},
                                                {"d.ogg", "-ar 44100 -t 5"},
                                                {"e.ogg", ""}};
  for (const auto& [name, encoding] : files) test::Ffmpeg(tone + encoding, folder / "resources" / name);
  test::SoundRecorder recorder(*engine);
  for (const auto& [name, encoding] : files) {
    const Ref<SoundSource> source = SourceOf(name.stem().string());
    EXPECT_NEAR(source->Clip()->Length(), name == "d.ogg" ? 5 : 6, 0.01) << name;
    source->Play();
    // A wrong sample rate would show here: 22050 Hz data played as 44100 would sound at 1200 Hz
    // and leave little at 600.
    EXPECT_GT(recorder.Record(3).Level(kLow), 0.55f) << name;
    source->Stop();
  }
}

TEST_F(Audio, ADamagedFileIsALoggedErrorAndNoClip) {
  const std::string wav = test::Tone(kLow, 0.1f);
  const std::string ogg = ReadFile(ShareFolder() + "/resources/award.ogg");
  // Overwrites bytes in place and keeps the file's length. Zero bytes need an explicit count,
  // since a plain literal would end at the first one and change nothing.
  const auto patched = [&](size_t at, std::string_view bytes) {
    return std::string(wav).replace(at, bytes.size(), bytes);
  };
  const std::pair<Path, std::string> files[] = {
      {"empty.wav", ""},
      {"header.wav", wav.substr(0, 30)},
      {"cut.wav", wav.substr(0, 1000)},
      {"channels.wav", patched(22, {"\0\0", 2})},
      {"rate.wav", patched(24, "\xff\xff\xff\x7f")},
      {"bits.wav", patched(34, {"\0\0", 2})},
      {"size.wav", patched(16, "\xff\xff\xff\xff")},
      {"nothing.ogg", ""},
      {"text.ogg", "OggS and then no sound"},
      {"short.ogg", ogg.substr(0, 500)},
  };
  for (const auto& [name, bytes] : files) folder.Write("resources" / name, bytes);
  for (const auto& [name, bytes] : files) {
    const Ref<SoundSource> source = SourceOf(name.stem().string());
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Exactly one error per file, so playing without a clip must not log another.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr(name.string())));
  }
}

}  // namespace
