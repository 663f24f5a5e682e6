/*
 * Passes sound calls on to the wrapped backend and keeps a bounded list of the starts that
 * succeeded. Entries are stamped with the time given to the last Update, not with a clock read at
 * the start itself.
 */
#include "game/app/SoundLog.h"

namespace orbit {

namespace {
// Enough for any question about the last few seconds, without growing for ever.
constexpr std::size_t kKeptEntries = 20000;
}  // namespace

SoundLog::SoundLog(std::unique_ptr<engine::AudioBackend> inner) : inner_(std::move(inner)) {}

int SoundLog::Start(const engine::AudioClipPtr& clip, float volume, bool loop) {
    const int voice = inner_->Start(clip, volume, loop);
    // A voice of zero or less is a failed start and leaves no entry.
    if (voice > 0 && clip) {
        started_.push_back({clip->name, now_, voice});
        if (started_.size() > kKeptEntries) started_.pop_front();
    }
    return voice;
}

void SoundLog::SetMasterVolume(float volume) {
    master_ = volume;
    inner_->SetMasterVolume(volume);
}

void SoundLog::Update(double realTime) {
    now_ = realTime;
    inner_->Update(realTime);
}

std::map<std::string, int> SoundLog::StartedWithin(double seconds) const {
    std::map<std::string, int> counts;
    // With now_ at 10 and seconds at 1, an entry stamped 9.5 counts and one stamped exactly 9.0
    // does not.
    for (const Entry& e : started_)
        if (seconds < 0 || e.realTime > now_ - seconds) ++counts[e.clip];
    return counts;
}

int SoundLog::playingCount() const {
    int n = 0;
    for (const Entry& e : started_)
        if (inner_->IsPlaying(e.voice)) ++n;
    return n;
}

}  // namespace orbit
