// The sound controller over the headless mixer: the real-time throttles of the hit and laser
// sounds, the volumes, muting through the listener and the music fade.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/ControllerManager.h"
#include "game/services/AudioController.h"
#include "game/services/GameSounds.h"
#include "game/ui/PopupController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

namespace {

// Plays sounds through the audio controller into a null mixer that records what was started, then
// checks counts, volumes, muting and the music fade. Mixer reaches that backend through the
// engine's audio system, and its reference cast throws if another backend is installed. The
// fixture wires a controller by hand with synthesised clips and two sources, one for effects and
// one for music, and tests move time on by ticking the engine. The last test checks the same
// wiring in the booted game.
engine::NullAudioBackend& Mixer(engine::Engine& e) {
    return dynamic_cast<engine::NullAudioBackend&>(e.Extension<engine::AudioSystem>().backend());
}

struct AudioFixture : ::testing::Test {
    engine::Engine e;
    AudioController* audio = nullptr;

    AudioFixture() {
        engine::GameObject* go = e.CreateGameObject("Audio");
        audio = go->AddComponent<AudioController>();
        const GameSounds sounds = SynthesiseGameSounds();
        // The brick explosion clip is not assigned in this fixture, and the volume test relies on
        // that.
        audio->AudioBrickHit = sounds.brickHit;
        audio->AudioLaser = sounds.laser;
        audio->AudioWin = sounds.win;
        audio->AudioFail = sounds.fail;
        audio->AudioOpen = sounds.open;
        audio->UIAudioSource = e.CreateGameObject("UI", go->transform())->AddComponent<engine::AudioSource>();
        audio->MusicAudioSource =
            e.CreateGameObject("Music", go->transform())->AddComponent<engine::AudioSource>();
        audio->MusicAudioSource->clip = sounds.music;
        audio->MusicAudioSource->loop = true;
        e.Tick(0.5);  // well past start-up
    }
    // Muting works through this shared volume, which does not belong to one engine, so it is put
    // back for the tests that follow.
    ~AudioFixture() override { engine::AudioListener::volume = 1; }

    engine::NullAudioBackend& mixer() { return Mixer(e); }
    // The voice id of the n-th sound started (the null mixer counts from 1).
    int VoiceOf(std::size_t startIndex) const { return static_cast<int>(startIndex) + 1; }
};

struct ThrottleCase {
    const char* name;
    bool laser;
    double realGap;  // real seconds between the two requests
    float timeScale;
    // The first request sounds, so 1 means that the second was dropped and 2 that it got through.
    int expectedSounds;
};

class Throttle : public AudioFixture, public ::testing::WithParamInterface<ThrottleCase> {};

}  // namespace

TEST_P(Throttle, CountsRealTimeBetweenTwoRequests) {
    const ThrottleCase& c = GetParam();
    // The scale tells the two clocks apart. At scale 4 a gap of 0.02 real seconds is 0.08 game
    // seconds, enough to let a second hit through if game time counted; at scale 0 game time would
    // block it for good.
    e.time.timeScale = c.timeScale;
    auto play = [&] { c.laser ? audio->PlayLaser() : audio->PlayBrickHit(); };
    play();
    // The whole gap passes in a single frame, so nothing else is requested in between.
    e.Tick(c.realGap);
    play();
    const char* clip = c.laser ? GameSounds::kLaser : GameSounds::kBrickHit;
    EXPECT_EQ(mixer().CountStarted(clip), c.expectedSounds);
}

// The gaps lie on either side of the limits, 0.03 s for hits and 0.05 s for lasers. 0.04 s appears
// with both kinds and gives two hits but one laser, so one limit shared by both would fail.
INSTANTIATE_TEST_SUITE_P(
    Sounds, Throttle,
    ::testing::Values(ThrottleCase{"HitsTwoHundredthsApart", false, 0.02, 1, 1},
                      ThrottleCase{"HitsFourHundredthsApart", false, 0.04, 1, 2},
                      ThrottleCase{"HitsTwoHundredthsApartAtScale4", false, 0.02, 4, 1},
                      ThrottleCase{"HitsFourHundredthsApartAtScale4", false, 0.04, 4, 2},
                      ThrottleCase{"HitsFourHundredthsApartWhilePaused", false, 0.04, 0, 2},
                      ThrottleCase{"LasersFourHundredthsApart", true, 0.04, 1, 1},
                      ThrottleCase{"LasersSixHundredthsApart", true, 0.06, 1, 2},
                      ThrottleCase{"LasersFourHundredthsApartAtScale4", true, 0.04, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, AStreamOfHitsStartsAboutThirtyThreeSoundsASecond) {
    e.time.timeScale = 4;
    for (int frame = 0; frame < 600; ++frame) {  // ten real seconds at 60 frames a second
        // Twenty requests in the same instant give one sound at most; the other nineteen fall
        // inside the gap.
        for (int ball = 0; ball < 20; ++ball) audio->PlayBrickHit();
        audio->PlayLaser();
        e.Tick(1.0 / 60.0);
    }
    // At most one hit per 0.03 s and one laser per 0.05 s, however many balls are in play and
    // however fast the game runs; on whole frames that is every second frame for the hits and
    // every third or fourth for the lasers.
    EXPECT_NEAR(mixer().CountStarted(GameSounds::kBrickHit), 300, 1);
    // 600 frames / 3 = 200, with one to spare, and 600 / 4 = 150. Three frames last 0.05 s,
    // exactly the limit, so rounding decides whether the third frame is late enough.
    EXPECT_LE(mixer().CountStarted(GameSounds::kLaser), 201);
    EXPECT_GE(mixer().CountStarted(GameSounds::kLaser), 150);
}

TEST_F(AudioFixture, TheThrottlesAreIndependentOfEachOther) {
    audio->PlayBrickHit();
    // No time passes after the hit, so a timer shared by both sounds would swallow this one.
    audio->PlayLaser();
    EXPECT_EQ(mixer().CountStarted(GameSounds::kBrickHit), 1);
    EXPECT_EQ(mixer().CountStarted(GameSounds::kLaser), 1);
}

TEST_F(AudioFixture, EachSoundPlaysAtItsVolumeAndNoneCutsAnother) {
    audio->PlayBrickHit();
    audio->PlayLaser();
    audio->PlayWin();
    audio->PlayFail();
    audio->PlayOneShot(audio->AudioOpen);
    // The same clip twice in one instant: direct one-shots are not throttled, and the volume given
    // here applies to this sound alone.
    audio->PlayOneShot(audio->AudioOpen, 0.3f);
    // Its clip is unset in the fixture, so this call starts nothing: seven calls, six sounds.
    audio->PlayBrickExplode();
    const auto& started = mixer().started();
    // Stops the test on a wrong count, since the loop below indexes the six expected entries by
    // the number started.
    ASSERT_EQ(started.size(), 6u);
    const std::pair<const char*, float> expected[] = {
        {GameSounds::kBrickHit, 1.f}, {GameSounds::kLaser, 0.15f}, {GameSounds::kWin, 0.5f},
        {GameSounds::kFail, 0.5f},    {GameSounds::kOpen, 1.f},    {GameSounds::kOpen, 0.3f}};
    for (std::size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(started[i].clip, expected[i].first);
        EXPECT_FLOAT_EQ(started[i].volume, expected[i].second) << started[i].clip;
    }
    // No frame has run, so all six are still sounding on the one source.
    EXPECT_EQ(audio->UIAudioSource->playingOneShots(), 6);
}

TEST_F(AudioFixture, MutingSilencesSoundsAlreadyPlayingAndLaterOnes) {
    audio->PlayWin();
    const int win = VoiceOf(0);
    ASSERT_FLOAT_EQ(mixer().AudibleVolume(win), 0.5f);
    audio->MuteAudio(true);
    EXPECT_FLOAT_EQ(mixer().AudibleVolume(win), 0.f) << "at once, not from the next frame";
    audio->PlayFail();
    EXPECT_FLOAT_EQ(mixer().AudibleVolume(VoiceOf(1)), 0.f);
    // A frame must pass to show that the per-frame update does not bring the volume back.
    e.Tick(0.016);
    EXPECT_FLOAT_EQ(mixer().AudibleVolume(VoiceOf(1)), 0.f) << "muting lasts";
    audio->MuteAudio(false);
    // The sound started while muted comes back at its own 0.5, so muting scales what is heard and
    // leaves the sound's volume as it was.
    EXPECT_FLOAT_EQ(mixer().AudibleVolume(VoiceOf(1)), 0.5f);
    EXPECT_EQ(engine::AudioListener::volume, 1.f);
}

TEST_F(AudioFixture, StopMusicFadesOverTwoSecondsOfGameTime) {
    // A start other than 1 shows that the fade runs down from the current volume.
    audio->MusicAudioSource->volume = 0.8f;
    audio->MusicAudioSource->Play();
    audio->StopMusic();
    e.time.timeScale = 0;
    e.AdvanceSeconds(1, 0.01);
    EXPECT_FLOAT_EQ(audio->MusicAudioSource->volume, 0.8f) << "game time stands still at scale 0";
    e.time.timeScale = 1;
    e.AdvanceSeconds(1, 0.01);
    // Half the time is gone, so 1 - 0.5 * 0.5 = 0.75 of the fade is done and 0.8 * 0.25 = 0.2 is
    // left. The tolerance allows for the frame steps.
    EXPECT_NEAR(audio->MusicAudioSource->volume, 0.8f * 0.25f, 0.01f)
        << "ease-out quadratic: 3/4 done at half time";
    // Brings the running time to 2.1 s, just past the end of the fade.
    e.AdvanceSeconds(1.1, 0.01);
    EXPECT_EQ(audio->MusicAudioSource->volume, 0.f);
    EXPECT_FLOAT_EQ(mixer().AudibleVolume(VoiceOf(0)), 0.f);
    e.AdvanceSeconds(5, 0.01);
    EXPECT_EQ(audio->MusicAudioSource->volume, 0.f) << "nothing raises it again";
}

TEST(AudioInTheGame, TheRegistryPlaysMusicFromStartUpAndPopupButtonsClick) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    AudioController* audio = ControllerManager::Instance()->AudioController;
    ASSERT_NE(audio, nullptr);
    engine::NullAudioBackend& mixer = Mixer(game.engine());
    // Exactly one start: the way from boot to the menu neither leaves the music out nor starts it
    // twice.
    EXPECT_EQ(mixer.CountStarted(GameSounds::kMusic), 1);
    EXPECT_TRUE(audio->MusicAudioSource->isPlaying());
    // The explosion clip, unset in the fixture, must be present in the real registry.
    for (const auto& clip : {audio->AudioBrickHit, audio->AudioBrickExplode, audio->AudioLaser,
                             audio->AudioFail, audio->AudioWin, audio->AudioOpen}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->samples.size(), 0u) << clip->name;
    }

    ControllerManager::Instance()->PopupController->ShowRateUsPopup(nullptr);
    game.app().Frame();
    ASSERT_TRUE(game.engine().Find("RateUsLaterButton")->GetComponent<engine::Button>()->Click());
    // The earlier steps played no open sound, so this one comes from the click.
    EXPECT_EQ(mixer.CountStarted(GameSounds::kOpen), 1);
}
