#pragma once
// Sounds made in code, so the game ships no audio files: tones, pitch sweeps, noise bursts and
// short sequences of notes, each shaped by an attack-decay-sustain-release envelope.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds to full loudness
    float decay = 0.05f;    // seconds down to the sustain level
    float sustain = 0.7f;   // level held until the release
    float release = 0.08f;  // seconds of fade at the end of the note
};

struct Note {
    float start = 0;  // seconds from the clip's start
    float duration = 0.2f;
    float fromHz = 440;
    float toHz = 440;  // a different end pitch makes a sweep (exponential, as the ear hears it)
    float volume = 0.5f;
    Wave wave = Wave::Sine;
    Envelope envelope;
};

// The envelope's level at time t of a note lasting `duration` seconds.
float EnvelopeAt(const Envelope& envelope, float t, float duration);

AudioClipPtr Tone(const std::string& name, float hz, float seconds, float volume = 0.5f,
                  Wave wave = Wave::Sine, Envelope envelope = {});
AudioClipPtr Sweep(const std::string& name, float fromHz, float toHz, float seconds, float volume = 0.5f,
                   Wave wave = Wave::Sine, Envelope envelope = {});
AudioClipPtr NoiseBurst(const std::string& name, float seconds, float volume = 0.4f, Envelope envelope = {});
// Notes mixed together at their start times (jingles, chords).
AudioClipPtr Sequence(const std::string& name, const std::vector<Note>& notes);

}  // namespace engine::synth
