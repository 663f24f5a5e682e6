#include "game/services/GameSounds.h"

#include <vector>

#include "engine/audio/Synth.h"

namespace orbit {

namespace {

using engine::synth::Envelope;
using engine::synth::Note;
using engine::synth::Wave;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float Pitch(int midi) {
    float hz = 440.f;
    for (int n = midi; n > 69; --n) hz *= 1.0594630943592953f;
    for (int n = midi; n < 69; ++n) hz /= 1.0594630943592953f;
    return hz;
}

Note NoteAt(float start, float duration, int midi, float volume, Wave wave, Envelope envelope = {}) {
    Note n;
    n.start = start;
    n.duration = duration;
    n.fromHz = n.toHz = Pitch(midi);
    n.volume = volume;
    n.wave = wave;
    n.envelope = envelope;
    return n;
}

}  // namespace

GameSounds SynthesiseGameSounds() {
    namespace synth = engine::synth;
    GameSounds s;
    // A short bright tick: many of them in a row must not tire the ear.
    s.brickHit = synth::Tone(GameSounds::kBrickHit, 1046.5f, 0.05f, 0.45f, Wave::Triangle,
                             {0.001f, 0.02f, 0.3f, 0.025f});
    s.brickExplode = synth::NoiseBurst(GameSounds::kBrickExplode, 0.25f, 0.35f, {0.002f, 0.08f, 0.3f, 0.12f});
    // A falling zap.
    s.laser =
        synth::Sweep(GameSounds::kLaser, 1800.f, 320.f, 0.18f, 0.4f, Wave::Saw, {0.002f, 0.04f, 0.6f, 0.08f});
    s.open = synth::Tone(GameSounds::kOpen, 1318.5f, 0.045f, 0.4f, Wave::Sine, {0.001f, 0.015f, 0.4f, 0.02f});

    const Envelope pluck{0.004f, 0.08f, 0.5f, 0.12f};
    // Rising major arpeggio with a held top note.
    s.win = synth::Sequence(GameSounds::kWin, {NoteAt(0.00f, 0.14f, 72, 0.45f, Wave::Square, pluck),
                                               NoteAt(0.12f, 0.14f, 76, 0.45f, Wave::Square, pluck),
                                               NoteAt(0.24f, 0.14f, 79, 0.45f, Wave::Square, pluck),
                                               NoteAt(0.36f, 0.50f, 84, 0.50f, Wave::Square, pluck)});
    // Falling minor steps that sag at the end.
    Note last = NoteAt(0.44f, 0.55f, 60, 0.5f, Wave::Triangle, pluck);
    last.toHz = Pitch(58);
    s.fail =
        synth::Sequence(GameSounds::kFail, {NoteAt(0.00f, 0.20f, 67, 0.5f, Wave::Triangle, pluck),
                                            NoteAt(0.22f, 0.20f, 63, 0.5f, Wave::Triangle, pluck), last});

    // A calm four-second loop for the loading screen, which the menu fades out.
    const Envelope pad{0.05f, 0.3f, 0.6f, 0.3f};
    std::vector<Note> music;
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar)
        for (int voice = 0; voice < 3; ++voice)
            music.push_back(NoteAt(bar * 1.f, 1.f, chords[bar][voice], 0.12f, Wave::Sine, pad));
    s.music = synth::Sequence(GameSounds::kMusic, music);
    return s;
}

}  // namespace orbit
