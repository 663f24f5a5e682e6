#pragma once
// A sound held in memory: mono 16-bit samples at 44.1 kHz, with a name (what the logs and the
// headless back end report).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string clipName, std::vector<std::int16_t> pcm)
        : name(std::move(clipName)), samples(std::move(pcm)) {}

    std::string name;
    std::vector<std::int16_t> samples;

    float length() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
