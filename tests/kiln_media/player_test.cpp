/*
 * Plays short clips through MediaPlayer, UiVideo and CameraTexture and looks at what comes out:
 * events, pictures, sound and time. Decoding takes real time, so a test first steps until a
 * picture or the playing state has arrived, and then steps by Engine::kFixedFrame, or advances by
 * seconds, to let the video's own time run. The fixture notes the events of the players it makes
 * as text, in order, so that a whole run can be compared as a list. A video that cannot be opened
 * shows as an error event and a last error.
 */
#include "kiln/graphics/screen.h"
#include "kiln/media/camera_texture.h"
#include "kiln/media/media_player.h"
#include "kiln/media/ui_video.h"
#include "kiln/system/application.h"
#include "kiln/ui/canvas.h"
#include "support/engine_test.h"
#include "support/ffmpeg.h"
#include "support/sound_recorder.h"

namespace {

using namespace kiln;
using testing::ElementsAre;

constexpr float kPitch = 600;

/// Two seconds of H.264 at 30 pictures a second, blue below and red above, with a tone in AAC.
Path MakeVideo(const Path& file, double seconds = 2) {
  // The fields are numbered because the length goes into both the picture and the sound.
  return test::Ffmpeg(
      fmt::format("-f lavfi -i color=c=blue:s=64x48:r=30:d={0},drawbox=x=0:y=0:w=64:h=24:color=red:t=fill "
                  "-f lavfi -i 'aevalsrc=0.25*sin({1}*2*PI*t):s=48000:d={0}' -c:v libx264 -pix_fmt yuv420p "
                  "-c:a aac -shortest",
                  seconds, kPitch),
      file);
}

class Video : public test::EngineTest {
 protected:
  Ref<MediaPlayer> Player(MediaLocation location, const std::string& path, bool autoPlay = true) {
    const Ref<MediaPlayer> player = SceneObject::Create("Video")->AddComponent<MediaPlayer>([&](MediaPlayer& p) {
      p.location = location;
      p.path = path;
      p.autoPlay = autoPlay;
    });
    // The listener is added after the component, yet ReadyToPlay must reach it, so opening may not
    // report from inside AddComponent. A failure is noted as two names, such as "Error
    // LoadFailed".
    player->onEvent.Add(nullptr, [this](MediaEvent event, MediaError error) {
      events.push_back(error == MediaError::kNone ? NameOf(event) : NameOf(event) + " " + NameOf(error));
    });
    return player;
  }

  std::vector<std::string> events;
};

TEST_F(Video, AVideoShowsItsPicturesAndItsSoundForItsDurationThenFinishes) {
  test::SoundRecorder recorder(*engine);
  MakeVideo(folder / "persistent/more_game/ad.mp4");
  const Ref<MediaPlayer> player = Player(MediaLocation::kPersistentData, "more_game/ad.mp4");
  EXPECT_EQ(player->DurationMs(), 0) << "not known before it is open";
  ASSERT_TRUE(StepUntil([&] { return player->Frame() != nullptr; }));
  EXPECT_THAT(events, ElementsAre("ReadyToPlay", "Started", "FirstFrameReady"));
  EXPECT_NEAR(player->DurationMs(), 2000, 50);

  const std::shared_ptr<Texture> frame = player->Frame();
  EXPECT_EQ(frame->Size(), Vector2(64, 48));
  const Color bottom = frame->GetPixel(32, 4), top = frame->GetPixel(32, 44);
  EXPECT_GT(bottom.b, 0.8f);
  EXPECT_LT(bottom.r, 0.2f);
  EXPECT_GT(top.r, 0.8f);
  EXPECT_LT(top.b, 0.2f);

  EXPECT_GT(recorder.Record(0.3).Level(kPitch), 0.3f);
  EXPECT_EQ(Eval("local player = SceneObject.Find('Video'):GetComponent(MediaPlayer); player.isMuted = true; "
                 "return player.isMuted"),
            "true");
  EXPECT_TRUE(recorder.Record(0.2).IsSilent());
  // The two recordings together let 0.5 s pass, the second one muted: muting silences the sound
  // but does not hold the time.
  EXPECT_GT(player->TimeMs(), 400);
  EXPECT_FALSE(player->IsFinished());

  ASSERT_TRUE(StepUntil([&] { return player->IsFinished(); }, Engine::kFixedFrame));
  EXPECT_NEAR(player->TimeMs(), player->DurationMs(), 50) << "it ends when its time has passed, not before";
  EXPECT_EQ(events.back(), "FinishedPlaying");
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(Video, AVideoWithoutSoundOrSoundWithoutPicturesPlaysToItsEnd) {
  const Path silent =
      test::Ffmpeg("-f lavfi -i color=c=green:s=32x32:r=25:d=0.6 -c:v libx264 -pix_fmt yuv420p", folder / "silent.mp4");
  const Path tune = test::Ffmpeg("-f lavfi -i 'sine=frequency=440:duration=0.6' -c:a aac", folder / "tune.m4a");
  for (const Path& file : {silent, tune}) {
    events.clear();
    const Ref<MediaPlayer> player = Player(MediaLocation::kAbsolutePath, file.string());
    // Frames without time, until the decoder has caught up; a test steps faster than any decoder.
    ASSERT_TRUE(StepUntil([&] { return player->IsPlaying() && (file != silent || player->Frame()); })) << file;
    ASSERT_TRUE(StepUntil([&] { return player->IsFinished(); }, Engine::kFixedFrame)) << file;
    EXPECT_EQ(events.front(), "ReadyToPlay");
    EXPECT_EQ(events.back(), "FinishedPlaying");
    EXPECT_EQ(player->Frame() != nullptr, file == silent);
    EXPECT_NEAR(player->DurationMs(), 600, 60);
    // The player goes before the next file starts, so that its events do not mix into the list
    // cleared for that one.
    player->Object().DestroyNow();
  }
}

TEST_F(Video, TheUiShowsThePlayersPicturesOverItsRectangle) {
  Screen::SetSize(640, 480);
  const Ref<SceneObject> canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  const Ref<MediaPlayer> player = Player(MediaLocation::kAbsolutePath, MakeVideo(folder / "clip.mp4").string());
  player->GetTransform().SetParent(&canvas->GetTransform(), false);
  // Twice the size of the 64 x 48 picture. Around the centre it covers 64 pixels to the sides and
  // 48 up and down, so 30 is inside and 60 outside.
  UiRect::Of(player->Object()).SetSizeDelta({128, 96});
  const Ref<UiVideo> screen = player->Object().AddComponent<UiVideo>();
  ASSERT_TRUE(StepUntil([&] { return player->Frame() != nullptr; }));
  // One more frame lets the video element take up the picture that has just arrived and draw it.
  Step();
  EXPECT_EQ(screen->texture, player->Frame());
  const Pixels shot = Screen::Capture();
  const auto at = [&](int x, int y) { return shot.At(320 + x, 240 + y); };
  EXPECT_GT(at(0, -30).b, 200);
  EXPECT_LT(at(0, -30).r, 50);
  EXPECT_GT(at(0, 30).r, 200);
  EXPECT_LT(at(0, 30).b, 50);
  EXPECT_EQ(at(0, 60).r, 0) << "outside its rectangle";
}

TEST_F(Video, APausedAppOrADisabledPlayerHoldsTheVideoAndALoopIsToldOfEachLap) {
  MakeVideo(folder / "clip.mp4", 0.5);
  const Ref<MediaPlayer> player = SceneObject::Create()->AddComponent<MediaPlayer>([&](MediaPlayer& p) {
    p.path = (folder / "clip.mp4").string();
    p.loops = true;
  });
  int laps = 0;
  player->onEvent.Add(nullptr, [&](MediaEvent event, MediaError) { laps += event == MediaEvent::kFinishedPlaying; });
  ASSERT_TRUE(StepUntil([&] { return player->IsPlaying(); }));
  Application::SetPaused(true);
  // One second is two laps of the 0.5 s clip, so a player that ran on would not still be near its
  // start.
  Advance(1);
  EXPECT_LT(player->TimeMs(), 50);
  Application::SetPaused(false);
  player->SetEnabled(false);
  Advance(1);
  player->SetEnabled(true);
  Step();
  EXPECT_LT(player->TimeMs(), 50) << "nor does a disabled player move on";
  ASSERT_TRUE(StepUntil([&] { return laps >= 2; }, Engine::kFixedFrame));
  // The time runs on over the laps: two of 500 ms make 1000.
  EXPECT_NEAR(player->TimeMs(), 2 * player->DurationMs(), 50);
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(Video, AMissingOrDamagedVideoGivesAnErrorEventAndNoException) {
  folder.Write("persistent/noise.mp4", std::string(5000, '\x17'));
  const std::pair<MediaLocation, std::string> cases[] = {
      {MediaLocation::kPersistentData, "missing.mp4"},
      {MediaLocation::kPersistentData, "noise.mp4"},
      {MediaLocation::kPersistentData, "../outside.mp4"},
  };
  for (const auto& [location, path] : cases) {
    events.clear();
    const Ref<MediaPlayer> player = Player(location, path);
    // The script finds the player by name, so no earlier object called Video may be left. Its
    // errors table is made anew for each case and counts what a Lua listener hears beside the C++
    // one.
    Eval(R"(errors = {}
        SceneObject.Find("Video"):GetComponent(MediaPlayer).onEvent:Add(function(event, error)
          if event == MediaEvent.Error then errors[#errors + 1] = error end
        end))");
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); })) << path;
    EXPECT_THAT(events, ElementsAre("Error LoadFailed")) << path;
    EXPECT_FALSE(player->IsOpen());
    EXPECT_EQ(player->LastError(), MediaError::kLoadFailed);
    EXPECT_EQ(Eval("return #errors, errors[1] == MediaError.LoadFailed"), "1,true") << path;
    player->Object().DestroyNow();
    // These are further frames in which the failure must not be reported again.
    Step(3);
    EXPECT_EQ(events.size(), 1u) << "told once";
  }
  events.clear();
  const Ref<MediaPlayer> idle = Player(MediaLocation::kAbsolutePath, "");
  Step();
  EXPECT_THAT(events, testing::IsEmpty()) << "a player with no path waits to be given one";
  // An empty path is an error when Open is called with it, not when a player merely starts without
  // one.
  EXPECT_FALSE(idle->Open(MediaLocation::kAbsolutePath, ""));
  Step();
  EXPECT_THAT(events, ElementsAre("Error LoadFailed"));
}

TEST_F(Video, ACameraOfTheDesktopShowsAVideoFileRoundAndRound) {
  const Path file = MakeVideo(folder / "camera.mp4", 0.5);
  // Which devices the machine has is not known here, so this accepts any number of them;
  // SetDevices then puts a fixed list in their place.
  EXPECT_EQ(Eval("return #CameraTexture.Devices() >= 0"), "true");
  CameraTexture::SetDevices({{"back", false, file.string()}, {"front", true, file.string()}});
  ASSERT_EQ(CameraTexture::Devices().size(), 2u);
  EXPECT_TRUE(CameraTexture::Devices()[1].isFrontFacing);

  // The size asked for does not bind the camera: its pictures come in the 64 x 48 of the file.
  const auto camera = std::make_shared<CameraTexture>("front", 1280, 720, 40);
  EXPECT_EQ(camera->Width(), CameraTexture::kIdleSide) << "a camera that has shown nothing yet";
  camera->Play();
  ASSERT_TRUE(StepUntil([&] { return camera->Width() > CameraTexture::kIdleSide; }));
  EXPECT_TRUE(camera->DidUpdateThisFrame());
  EXPECT_EQ(camera->Size(), Vector2(64, 48));
  EXPECT_GT(camera->GetPixel(32, 44).r, 0.8f);
  // This is three times round the 0.5 s clip.
  Advance(1.5);
  EXPECT_TRUE(camera->IsPlaying()) << "a file goes round";
  camera->Stop();
  Step();
  EXPECT_FALSE(camera->IsPlaying());
  EXPECT_FALSE(camera->DidUpdateThisFrame());

  const auto missing = std::make_shared<CameraTexture>("side");
  // No device has this name, so the camera is not playing even right after Play. The unplugged one
  // below is in the list, and its failure may take some frames to show.
  missing->Play();
  EXPECT_FALSE(missing->IsPlaying());

  CameraTexture::SetDevices({{"gone", false, "/dev/video-unplugged"}});
  const auto unplugged = std::make_shared<CameraTexture>("gone", 640, 480, 30);
  unplugged->Play();
  ASSERT_TRUE(StepUntil([&] { return !unplugged->IsPlaying(); })) << "a V4L2 device that cannot be opened stops";
  EXPECT_EQ(unplugged->Width(), CameraTexture::kIdleSide);
  EXPECT_THAT(Logged().back(), testing::HasSubstr("video-unplugged"));
}

}  // namespace
