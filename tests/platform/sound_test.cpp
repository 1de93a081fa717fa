#include "kiln/audio/sound.h"
#include "bridge/ads.h"
#include "bridge/desktop_side.h"
#include "content/loading/resources_manager.h"
#include "kiln/system/preferences.h"
#include "platform/sound/zn_sound_2d.h"
#include "support/engine_test.h"
#include "support/reply_receiver.h"
#include "support/sound_recorder.h"

namespace plumwick {
namespace {

using namespace testing;
using kiln::SceneObject;

// Pitches of the test tones. A level of 1 is one clip at full volume, and clips of the same pitch
// playing together add up.
constexpr float kMusic = 600;
constexpr float kEffect = 1800;
constexpr float kTolerance = 0.05f;

/// The app object with its sound manager, as the host sets it up, and the desktop stand-in for ads.
class Sound2D : public test::EngineTest {
 protected:
  Sound2D() {
    folder.Write("resources/Audio/music.wav", test::Tone(kMusic, 1));
    // The lengths matter: ding is over after 0.3 seconds, which lets its source be reused or
    // swept, while long lasts through several recordings.
    folder.Write("resources/Audio/ding.wav", test::Tone(kEffect, 0.3f));
    folder.Write("resources/Audio/long.wav", test::Tone(kEffect, 2));
    StartApp();
  }

  void StartApp() {
    // Clips come from the built-in resources, as they do in a build without packs.
    ResourcesManager::Get().LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
    // The recorder is tied to the engine it was made with, so it is made anew on every start.
    recorder.emplace(*engine);
    // The manager sits on the object that receives the native replies, which is the one the tests
    // later find as kAppObjectName.
    test::ReplyReceiver::Add()->Object().AddComponent<ZNSound2D>();
    // Long enough to record 0.3 seconds inside an ad, and short enough for a few steps to run past
    // its end.
    DesktopSide::Get().adSeconds = 0.5f;
  }

  void RestartApp() {
    Restart();
    StartApp();
  }

  float Music(double seconds = 0.2) { return recorder->Record(seconds).Level(kMusic); }

  std::optional<test::SoundRecorder> recorder;
};

TEST_F(Sound2D, AdsSilenceTheAppAndTheUsersMuteOutlivesAnAdAndARestart) {
  ZNSound2D::PlayBackgroundMusic("music");
  EXPECT_NEAR(Music(), 1, kTolerance);

  for (const bool isMuted : {false, true}) {
    // The ad's silence and the user's mute are separate: the end of an ad brings back the music
    // only if the user had not muted it. The muted pass runs last, so the restart below finds the
    // mute still set.
    ZNSound2D::SetMute(isMuted);
    ZNUtils::ShowAdsFullScreen();
    Step(2);
    EXPECT_NEAR(Music(0.3), 0, kTolerance) << "during the interstitial, muted " << isMuted;
    Step(20);
    EXPECT_NEAR(Music(), isMuted ? 0 : 1, kTolerance) << "after the interstitial, muted " << isMuted;

    ZNUtils::PlayGetFreeRewardVideo("gift");
    Step(2);
    EXPECT_NEAR(Music(0.3), 0, kTolerance) << "during the video, muted " << isMuted;
    Step(20);
    EXPECT_NEAR(Music(), isMuted ? 0 : 1, kTolerance) << "after the video, muted " << isMuted;
  }

  RestartApp();
  EXPECT_EQ(Eval("return ZNSound2D.Mute"), "true");
  ZNSound2D::PlayBackgroundMusic("music");
  EXPECT_NEAR(Music(), 0, kTolerance);
  // The music was asked for while muted, yet it is heard as soon as the mute is lifted: muting
  // makes it silent and does not refuse it.
  Eval("ZNSound2D.Mute = false");
  EXPECT_NEAR(Music(), 1, kTolerance);
}

TEST_F(Sound2D, MusicAndEffectsHaveSwitchesOfTheirOwnThatLastAcrossARestart) {
  Eval(R"lua(
    heard = {}
    ZNSound2D.OnMuteCallback:Add(function(isMute) heard[#heard + 1] = tostring(isMute) end)
    ZNSound2D.PlayBackgroundMusic("music", 0.5)
    looped = ZNSound2D.PlayEffect("long", true))lua");
  test::Recording both = recorder->Record();
  EXPECT_NEAR(both.Level(kMusic), 0.5f, kTolerance);
  EXPECT_NEAR(both.Level(kEffect), 1, kTolerance);

  Eval("ZNSound2D.MuteBackground = true");
  both = recorder->Record();
  EXPECT_NEAR(both.Level(kMusic), 0, kTolerance);
  EXPECT_NEAR(both.Level(kEffect), 1, kTolerance) << "the effect is not music";

  // Unlike the music switch, this one acts on new effects only. A play it refuses returns -1, and
  // the looped effect keeps sounding.
  Eval("ZNSound2D.MuteSoundEffect = true");
  EXPECT_NEAR(recorder->Record().Level(kEffect), 1, kTolerance) << "a playing effect goes on";
  EXPECT_EQ(Eval("return ZNSound2D.PlayEffect('ding'), ZNSound2D.MuteBackground, ZNSound2D.MuteSoundEffect"),
            "-1,true,true");
  // Only the general mute calls the handler. The two switches set before it left nothing in heard,
  // which therefore holds just these two values.
  Eval("ZNSound2D.Mute = true; ZNSound2D.Mute = false");
  EXPECT_EQ(Eval("return table.concat(heard, ' ')"), "true false");

  RestartApp();
  // Both switches are still on after the restart: the effect is refused, while the music starts
  // unheard and comes up once its switch is off.
  EXPECT_EQ(Eval("ZNSound2D.PlayBackgroundMusic('music') return ZNSound2D.PlayEffect('ding')"), "-1");
  EXPECT_NEAR(Music(), 0, kTolerance);
  Eval("ZNSound2D.MuteBackground = false; ZNSound2D.MuteSoundEffect = false");
  EXPECT_NEAR(Music(), 1, kTolerance);
  EXPECT_EQ(Eval("return ZNSound2D.PlayEffect('ding')"), "1025") << "refused plays use up no id";
}

TEST_F(Sound2D, MusicByNameStartsOnceUntilItIsStopped) {
  Eval("ZNSound2D.PlayBackgroundMusic('music'); ZNSound2D.PauseBackgroundMusic()");
  // Music is known by its name, and a request for the remembered name does nothing, even when that
  // music is paused. Stopping forgets the name, so the same request further down starts it again.
  Eval("ZNSound2D.PlayBackgroundMusic('music')");
  EXPECT_NEAR(Music(), 0, kTolerance) << "the same name does not restart paused music";
  Eval("ZNSound2D.ResumeBackgroundMusic()");
  EXPECT_NEAR(Music(), 1, kTolerance);

  EXPECT_EQ(Eval("return ZNSound2D.s_lastPlayingBgMusicName, ZNSound2D.s_instance ~= nil"), "music,true");
  Eval("ZNSound2D.StopBackgroundMusic()");
  EXPECT_NEAR(Music(), 0, kTolerance);
  Eval("ZNSound2D.PlayBackgroundMusic('music', 1, 0.5)");
  // Recording for 0.4 seconds ends before the delay of 0.5 is over.
  EXPECT_NEAR(Music(0.4), 0, kTolerance) << "it waits out its delay";
  Step(10);
  EXPECT_NEAR(Music(), 1, kTolerance);

  // A clip given as such leaves the remembered name alone.
  Eval(
      "ZNSound2D.PlayBackgroundMusic(Resources.Load('Audio/long', SoundClip)); "
      "ZNSound2D.SetBackgroundMusicVolume(0.5)");
  test::Recording clip = recorder->Record();
  EXPECT_NEAR(clip.Level(kEffect), 0.5f, kTolerance);
  // The remembered name is still music, although the clip long is what plays. The request
  // therefore counts as already met, and long goes on at half volume.
  Eval("ZNSound2D.PlayBackgroundMusic('music')");
  EXPECT_NEAR(recorder->Record().Level(kEffect), 0.5f, kTolerance);

  Eval("ZNSound2D.PlayBackgroundMusic('missing')");
  EXPECT_NEAR(recorder->Record().Level(kEffect), 0.5f, kTolerance) << "a missing clip leaves the music playing";
  EXPECT_THAT(Logged(), Contains(HasSubstr("ZNSound2D: not found audio clip missing")));

  // With the prefix changed, ding is no longer found, and a clip that is not found gives -1 just
  // like a refused play.
  EXPECT_EQ(Eval("ZNSound2D.audioClipPathPrefix = 'Elsewhere/' return ZNSound2D.PlayEffect('ding')"), "-1")
      << "clips are looked for under the prefix";
  EXPECT_THAT(Logged(), Contains("PlayBackgroundMusic Audio/missing"));
}

TEST_F(Sound2D, EffectsTakeNewIdsAndOnlyTheSourcesBeyondThePoolAreSwept) {
  const auto sources = [] { return SceneObject::Find(kAppObjectName)->GetComponents<kiln::SoundSource>().size(); };
  // The music source, and nothing else yet.
  ASSERT_EQ(sources(), 1);
  // All three start within one script, so none has finished and each needs a source of its own.
  // The first two belong to the pool and the third lies beyond it: with the music source that
  // makes four.
  EXPECT_EQ(Eval("return ZNSound2D.PlayEffect('ding'), ZNSound2D.PlayEffect('ding'), ZNSound2D.PlayEffect('ding')"),
            "1025,1026,1027");
  EXPECT_EQ(Eval("local e = ZNSound2D.FindEffect(1027) return e.IsInPool, e.KeyEffectId, ZNSound2D.IsPlaying(1027)"),
            "false,1027,true");
  EXPECT_EQ(Eval("return ZNSound2D.FindEffect(1025).IsInPool, ZNSound2D.FindEffect(1026).IsInPool"), "true,true");
  EXPECT_EQ(sources(), 4);
  EXPECT_NEAR(recorder->Record().Level(kEffect), 3, 3 * kTolerance);

  // By now every ding has ended. The music source and the two of the pool stay, and 1027 can no
  // longer be found because its source is gone.
  Advance(1.2);
  EXPECT_EQ(sources(), 3) << "the sweep destroys only the source beyond the pool";
  EXPECT_EQ(Eval("return ZNSound2D.FindEffect(1027), ZNSound2D.IsPlaying(1025)"), "nil,false");

  // A finished source is reused under a new id; a second play at once needs one of its own.
  EXPECT_EQ(Eval("return ZNSound2D.PlayEffect('ding'), ZNSound2D.PlayEffect('ding'), ZNSound2D.PlayEffect('ding')"),
            "1028,1029,1030");
  // 1025 is unknown once its source plays under a new id, so an old id can never reach a later
  // effect.
  EXPECT_EQ(Eval("return ZNSound2D.FindEffect(1025), ZNSound2D.FindEffect(1030).IsInPool"), "nil,false");
  EXPECT_EQ(sources(), 4);

  Eval("ZNSound2D.PauseEffect(1028)");
  // A stopped effect in the pool keeps its source and can still be found under 1029, while 1030
  // goes away with its source. Ids that belong to no effect, such as -1 and 99, are ignored.
  Eval("ZNSound2D.StopEffect(1029); ZNSound2D.StopEffect(1030); ZNSound2D.StopEffect(-1); ZNSound2D.StopEffect(99)");
  EXPECT_EQ(
      Eval("return ZNSound2D.FindEffect(1029).KeyEffectId, ZNSound2D.IsPlaying(1029), ZNSound2D.FindEffect(1030)"),
      "1029,false,nil");
  EXPECT_EQ(Eval("return ZNSound2D.FindEffect(1028).IsPause, ZNSound2D.IsPlaying(1028)"), "true,false");
  EXPECT_TRUE(recorder->Record().IsSilent());
  Eval("ZNSound2D.ResumeEffect(1028)");
  EXPECT_NEAR(recorder->Record(0.1).Level(kEffect), 1, 2 * kTolerance);
  Eval("ZNSound2D.StopAllEffect()");
  EXPECT_TRUE(recorder->Record().IsSilent());
  // Stopping everything leaves the pool and the music source in place.
  EXPECT_EQ(sources(), 3);

  // A one-shot is given no id to hold on to, and a missing clip is passed over quietly.
  Eval("ZNSound2D.PlayEffectOneShot('ding', 0.5); ZNSound2D.PlayEffectOneShot('missing')");
  EXPECT_NEAR(recorder->Record().Level(kEffect), 0.5f, kTolerance);
  EXPECT_EQ(Eval("return ZNSound2D.PlayEffect('missing')"), "-1");
}

TEST_F(Sound2D, WithoutAManagerEverythingIsNeutral) {
  // Destroying the app object takes the manager with it. Calls must then do nothing and queries
  // must give -1, false or nil, so that scripts need not ask first whether there is a manager.
  SceneObject::Find(kAppObjectName)->DestroyNow();
  Step();
  EXPECT_EQ(Eval(R"lua(
    ZNSound2D.PlayBackgroundMusic('music'); ZNSound2D.PlayEffectOneShot('ding'); ZNSound2D.StopAllEffect()
    ZNSound2D.PauseEffect(1025); ZNSound2D.CreateAudioListener()
    return ZNSound2D.PlayEffect('ding'), ZNSound2D.IsPlaying(1025), ZNSound2D.FindEffect(1025))lua"),
            "-1,false,nil");
  EXPECT_TRUE(recorder->Record().IsSilent());
}

TEST_F(Sound2D, TheListenerCanBeTakenAwayAndGivenBack) {
  ZNSound2D::PlayBackgroundMusic("music");
  Eval("ZNSound2D.RemoveAudioListener()");
  EXPECT_NEAR(Music(), 0, kTolerance);
  // The second call finds a listener already there and must not add another. The music was never
  // stopped, only unheard, so it is back at full level without being played again.
  Eval("ZNSound2D.CreateAudioListener(); ZNSound2D.CreateAudioListener()");
  EXPECT_EQ(SceneObject::Find(kAppObjectName)->GetComponents<kiln::SoundListener>().size(), 1);
  EXPECT_NEAR(Music(), 1, kTolerance);
}

}  // namespace
}  // namespace plumwick
