// Sound sources over the headless mixer, the SDL mixer on a silent driver, and the synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Gives each test its own engine with a NullAudioBackend in place of a real mixer, so the tests
// can ask which voices were started, when and how loud. The listener volume is static and outlives
// the engine, so it is reset on both sides of a test.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::volume = 1;
        auto b = std::make_unique<NullAudioBackend>();
        // Taken before the move below hands the backend over; the pointer is for looking only and
        // must not be deleted here.
        null = b.get();
        engine.Extension<AudioSystem>().UseBackend(std::move(b));
        GameObject* go = engine.CreateGameObject("Audio");
        source = go->AddComponent<AudioSource>();
        // The hit lasts 0.1 s and the music 1 s; the times the tests advance are chosen around
        // these two lengths.
        hit = synth::Tone("hit", 880, 0.1f);
        music = synth::Tone("music", 220, 1.0f);
    }
    void TearDown() override { AudioListener::volume = 1; }

    Engine engine;
    NullAudioBackend* null = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr hit, music;
};

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    source->PlayOneShot(hit, 1);
    engine.AdvanceSeconds(0.05);
    source->PlayOneShot(hit, 0.5f);
    source->PlayOneShot(music, 0.15f);
    EXPECT_EQ(source->playingOneShots(), 3) << "starting one never cuts another";
    EXPECT_EQ(null->CountStarted("hit"), 2);
    EXPECT_FLOAT_EQ(null->started()[1].volume, 0.5f);
    EXPECT_NEAR(null->started()[1].realTime - null->started()[0].realTime, 0.05, 1e-3);
    // Now 0.25 s after the first hit. The hits ended at about 0.1 s and 0.15 s, while the music
    // began at 0.05 s and runs until 1.05 s.
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(source->playingOneShots(), 1) << "the hits are over, the long clip is not";
    EXPECT_EQ(null->playingCount(), 1);
}

// Voices are numbered from 1 in the order they start: 1 is the looped music, 2 the first hit and 3
// the hit started while muted.
TEST_F(AudioTest, ListenerVolumeZeroSilencesWhatIsAlreadyPlaying) {
    source->clip = music;
    source->loop = true;
    source->Play();
    source->PlayOneShot(hit, 0.8f);
    engine.Advance(1);
    ASSERT_EQ(null->playingCount(), 2);
    AudioListener::volume = 0;
    // One frame carries the new listener volume to the mixer's master volume.
    engine.Advance(1);
    EXPECT_EQ(null->masterVolume(), 0);
    for (int voice = 1; voice <= 2; ++voice) EXPECT_EQ(null->AudibleVolume(voice), 0) << voice;
    source->PlayOneShot(hit, 1);  // later sounds too, even within the same frame
    EXPECT_EQ(null->AudibleVolume(3), 0);
    AudioListener::volume = 1;
    engine.Advance(1);
    EXPECT_FLOAT_EQ(null->AudibleVolume(1), 1);
}

TEST_F(AudioTest, MusicLoopsFadesWithTheSourceVolumeAndStops) {
    source->clip = music;
    source->loop = true;
    source->Play();
    engine.AdvanceSeconds(3);
    EXPECT_TRUE(source->isPlaying()) << "a looped clip outlasts its length";
    source->volume = 0.25f;  // what a fade tween does, step by step
    engine.Advance(1);
    // Still voice 1: the new volume reaches the running voice without a restart.
    EXPECT_FLOAT_EQ(null->AudibleVolume(1), 0.25f);
    source->Play();  // playing again replaces only the source's own clip
    EXPECT_EQ(null->playingCount(), 1);
    source->PlayOneShot(hit);
    // Stop ends the one-shots as well as the source's own clip, hence the count of zero below.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(null->playingCount(), 0);

    source->loop = false;
    source->Play();
    engine.AdvanceSeconds(1.1);
    EXPECT_FALSE(source->isPlaying()) << "without loop the clip ends";
}

TEST_F(AudioTest, ASourceGoingAwayStopsItsSounds) {
    source->PlayOneShot(music);
    source->gameObject()->SetActive(false);
    EXPECT_EQ(null->playingCount(), 0);
    source->gameObject()->SetActive(true);
    source->PlayOneShot(music);
    // Destroying waits for the end of the frame, so a frame must pass before the count is read;
    // switching the object off above silences it at once.
    engine.Destroy(source->gameObject());
    engine.Advance(1);
    EXPECT_EQ(null->playingCount(), 0);
}

TEST(Synth, ClipsHaveTheirLengthLoudnessAndShape) {
    const AudioClipPtr tone = synth::Tone("beep", 1000, 0.5f, 0.5f);
    EXPECT_EQ(tone->name, "beep");
    // 0.5 s at 44100 samples a second gives 22050 samples.
    EXPECT_EQ(tone->samples.size(), static_cast<std::size_t>(0.5f * 44100));
    const auto peak = [](const AudioClip& c) {
        int p = 0;
        for (auto s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    };
    // A level of 0.5 peaks near 16383 of 32767; the tolerance is 2% of full scale, about 655.
    EXPECT_NEAR(peak(*tone), 0.5 * 32767, 0.02 * 32767);
    EXPECT_LT(std::abs(tone->samples.front()), 100) << "the attack starts from silence";
    EXPECT_LT(std::abs(tone->samples.back()), 100) << "the release ends in silence";
    // 1 kHz: about 1000 upward zero crossings a second.
    int crossings = 0;
    for (std::size_t i = 1; i < tone->samples.size(); ++i)
        if (tone->samples[i - 1] < 0 && tone->samples[i] >= 0) ++crossings;
    // Half a second at 1000 Hz has about 500 periods, each with one upward crossing.
    EXPECT_NEAR(crossings, 500, 5);

    const AudioClipPtr noise = synth::NoiseBurst("burst", 0.2f);
    EXPECT_EQ(*noise->samples.data(), *synth::NoiseBurst("again", 0.2f)->samples.data())
        << "made the same each time";
    // The second note starts at 0.1 s and lasts 0.3 s, so the clip is 0.4 s long. Both notes sound
    // between 0.1 s and 0.2 s, where two levels of 0.9 can add up to more than full scale.
    const AudioClipPtr loud = synth::Sequence("chord", {{0, 0.2f, 440, 440, 0.9f, synth::Wave::Square, {}},
                                                        {0.1f, 0.3f, 660, 330, 0.9f, synth::Wave::Saw, {}}});
    EXPECT_NEAR(loud->length(), 0.4f, 1e-3f);
    EXPECT_LE(peak(*loud), 32767) << "overlapping notes are clipped, never wrapped";
    // Halfway through a 0.1 s attack the envelope has risen to half.
    EXPECT_FLOAT_EQ(synth::EnvelopeAt({0.1f, 0, 1, 0.1f}, 0.05f, 1), 0.5f);
}

TEST(SdlMixer, OverlappingSoundsTakeFreeChannels) {
    // The last argument keeps a driver already chosen in the environment. This must come before
    // Open, which picks the driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto opened = SdlMixerBackend::Open();
    if (!opened) GTEST_SKIP() << "no SDL audio driver here: " << opened.error();
    std::unique_ptr<SdlMixerBackend> mixer = std::move(opened).value();
    // Two seconds is long enough that the first voices are still sounding when the last of the 40
    // has started.
    const AudioClipPtr clip = synth::Tone("long", 440, 2.f);
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(mixer->Start(clip, 0.5f, false));
    for (int v : voices) {
        EXPECT_GT(v, 0);
        EXPECT_TRUE(mixer->IsPlaying(v));
    }
    EXPECT_GE(mixer->channelCount(), 40) << "more channels open when all are busy";
    mixer->SetMasterVolume(0);
    mixer->Stop(voices[0]);
    EXPECT_FALSE(mixer->IsPlaying(voices[0]));
    EXPECT_TRUE(mixer->IsPlaying(voices[1]));
    const int looped = mixer->Start(synth::Tone("short", 440, 0.01f), 1, true);
    mixer->Update(0);
    EXPECT_TRUE(mixer->IsPlaying(looped));
}

}  // namespace
