/*
 * Builds sound clips from lists of notes. Tone, Sweep and NoiseBurst each hand a single note to
 * Sequence, which has Render add every note into one float buffer and ToClip turn the sum into
 * 16-bit samples. Overlapping notes may pass 1 in the buffer, as clamping waits until the end.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

double WaveAt(Wave wave, double phase, std::uint32_t& noise) {
    const double p = phase - std::floor(phase);  // 0..1 through one cycle
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            return p < 0.5 ? 0.8 : -0.8;
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // fixed seed: the same clip every time
            // The top 24 bits divided by 2^23 give 0 to just under 2, so the result runs from -1
            // to just under 1.
            return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    }
    return 0;
}

void Render(const Note& note, std::vector<float>& mix) {
    if (note.duration <= 0 || note.volume <= 0) return;
    const auto first = static_cast<std::size_t>(std::max(0.f, note.start) * AudioClip::kSampleRate);
    const auto count = static_cast<std::size_t>(note.duration * AudioClip::kSampleRate);
    // The buffer only grows, so notes may come in any order and a gap between them stays silent.
    if (mix.size() < first + count) mix.resize(first + count, 0.f);
    const double from = std::max(1.f, note.fromHz), to = std::max(1.f, note.toHz);
    // Pitch moves by equal ratios in equal times: 220 to 880 Hz over 1 s passes 440 at 0.5 s. The
    // 1 Hz floor keeps the logarithm defined.
    const double ratio = std::log(to / from);
    double phase = 0;
    std::uint32_t noise = 0x1234567u;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / AudioClip::kSampleRate;
        const double hz = from * std::exp(ratio * t / note.duration);
        // Adding up the phase keeps the wave continuous while the pitch changes.
        phase += hz / AudioClip::kSampleRate;
        const double level = EnvelopeAt(note.envelope, static_cast<float>(t), note.duration) * note.volume;
        mix[first + i] += static_cast<float>(WaveAt(note.wave, phase, noise) * level);
    }
}

AudioClipPtr ToClip(const std::string& name, const std::vector<float>& mix) {
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.f, 1.f) * 32767.f));
    return std::make_shared<AudioClip>(name, std::move(pcm));
}

}  // namespace

// With attack 0.1, decay 0.1 and sustain 0.5, t = 0.15 gives 1 - 0.5 * 0.5 = 0.75. Release
// multiplies that level, so a note too short to reach sustain still fades out.
float EnvelopeAt(const Envelope& e, float t, float duration) {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (e.attack > 0 && t < e.attack)
        level = t / e.attack;
    else if (e.decay > 0 && t < e.attack + e.decay)
        level = 1.f - (1.f - e.sustain) * (t - e.attack) / e.decay;
    else
        level = e.sustain;
    const float releaseStart = duration - e.release;
    if (e.release > 0 && t > releaseStart) level *= std::max(0.f, (duration - t) / e.release);
    return std::clamp(level, 0.f, 1.f);
}

AudioClipPtr Tone(const std::string& name, float hz, float seconds, float volume, Wave wave,
                  Envelope envelope) {
    return Sequence(name, {{0, seconds, hz, hz, volume, wave, envelope}});
}

AudioClipPtr Sweep(const std::string& name, float fromHz, float toHz, float seconds, float volume, Wave wave,
                   Envelope envelope) {
    return Sequence(name, {{0, seconds, fromHz, toHz, volume, wave, envelope}});
}

AudioClipPtr NoiseBurst(const std::string& name, float seconds, float volume, Envelope envelope) {
    // The 440 Hz has no effect on the sound, since WaveAt ignores the phase for noise.
    return Sequence(name, {{0, seconds, 440, 440, volume, Wave::Noise, envelope}});
}

AudioClipPtr Sequence(const std::string& name, const std::vector<Note>& notes) {
    std::vector<float> mix;
    for (const Note& n : notes) Render(n, mix);
    return ToClip(name, mix);
}

}  // namespace engine::synth
