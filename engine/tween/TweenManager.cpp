#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

TweenManager::~TweenManager() {
    Clear();
}

TweenPtr TweenManager::Add(TweenPtr tween) {
    if (!tween) return tween;
    if (tween->managed_ || tween->nested_) {
        Log::Error("TweenManager::Add: the tween is already running");
        return tween;
    }
    if (!tween->IsActive()) return tween;
    tween->managed_ = true;
    tweens_.push_back(tween);
    return tween;
}

void TweenManager::Update(float scaledDelta, float realDelta) {
    if (updating_) {
        Log::Error("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    // Tweens added by callbacks land past count and wait for the next frame. The vector may
    // grow meanwhile, so it is read by index; nothing leaves it until the update is over.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (tween->state_ != Tween::State::Playing || tween->nested_) continue;
        tween->Advance(tween->ignoreTimeScale_ ? realDelta : scaledDelta);
    }
    updating_ = false;
    Compact();
}

void TweenManager::Compact() {
    std::erase_if(tweens_, [](const TweenPtr& tween) {
        if (tween->nested_) {
            tween->managed_ = false;  // its sequence drives it now
            return true;
        }
        if (tween->IsActive()) return false;
        tween->Stop();  // a tween whose object died becomes killed for anyone still holding it
        tween->managed_ = false;
        tween->Release();
        return true;
    });
}

void TweenManager::Clear() {
    // Killing first, then dropping: a sequence stops its members before it lets go of them.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) tweens_[i]->Stop();
    if (updating_) return;  // the update's own compaction drops them
    auto dropped = std::move(tweens_);
    tweens_.clear();
    for (auto& tween : dropped) {
        tween->managed_ = false;
        tween->Release();
    }
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    // Collected first: completions may add, kill or clear tweens while we go.
    std::vector<TweenPtr> hits;
    for (const auto& tween : tweens_)
        if (!tween->nested_) tween->CollectTargeted(target, hits);
    int killed = 0;
    for (const auto& tween : hits) {
        if (!tween->IsActive()) continue;  // stopped by a sequence or a callback before us
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    std::vector<TweenPtr> hits;
    for (const auto& tween : tweens_)
        if (!tween->nested_) tween->CollectTargeted(target, hits);
    return !hits.empty();
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& tween) {
        return !tween->nested_ && tween->IsActive();
    }));
}

}  // namespace engine
