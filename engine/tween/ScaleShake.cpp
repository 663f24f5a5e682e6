// Scale shakes: a row of random punches around the scale the shake starts from, ending on it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenLaunch.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// A shake of a few seconds needs a few dozen punches; this only stops absurd arguments from
// allocating without end.
constexpr int kMaximumPunches = 10000;

class ScaleShake final : public Tween {
public:
    // offsets: where each swing ends, relative to the starting scale; the last one is zero.
    ScaleShake(Transform* transform, float duration, std::vector<Vec3> offsets)
        : Tween(duration), transform_(transform), offsets_(std::move(offsets)) {}

private:
    void OnStart() override { original_ = transform_->localScale; }
    // Time runs evenly over the swings; the easing shapes each swing instead of the whole.
    float Shape(float linear) const override { return linear; }
    void Apply(float progress) override {
        if (progress >= 1) {
            transform_->localScale = original_;
            return;
        }
        const int swings = static_cast<int>(offsets_.size());
        const float position = std::max(progress, 0.f) * static_cast<float>(swings);
        const int swing = std::min(static_cast<int>(position), swings - 1);
        const Vec3 from = swing == 0 ? Vec3{} : offsets_[swing - 1];
        const Vec3 offset =
            Mix(from, offsets_[swing], EvaluateEase(ease(), position - static_cast<float>(swing)));
        transform_->localScale = original_ + offset;
    }

    Transform* transform_;
    std::vector<Vec3> offsets_;
    Vec3 original_;
};

std::vector<Vec3> PunchOffsets(Random& random, float duration, Vec3 strength, int vibrato, float randomness,
                               bool fadeOut) {
    const double wanted =
        std::isfinite(duration) && duration > 0 ? static_cast<double>(vibrato) * duration : 0;
    const int swings = static_cast<int>(std::clamp(wanted, 2.0, static_cast<double>(kMaximumPunches)));
    const float spread = std::isfinite(randomness) ? std::clamp(randomness, 0.f, 180.f) : 0.f;

    std::vector<Vec3> offsets(static_cast<std::size_t>(swings));
    float angle = random.Range(0.f, 360.f);
    for (int i = 0; i < swings - 1; ++i) {
        // Each punch turns roughly back against the last one, so the scale wobbles about its
        // rest instead of drifting.
        if (i > 0) angle += 180.f + random.Range(-spread, spread);
        const float tilt = random.Range(-spread, spread) * 0.5f;
        const float magnitude = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(swings) : 1.f;
        const float a = angle * kDegToRad;
        const float b = tilt * kDegToRad;
        const Vec3 direction{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
        offsets[static_cast<std::size_t>(i)] =
            Vec3{strength.x * direction.x, strength.y * direction.y, strength.z * direction.z} * magnitude;
    }
    offsets.back() = Vec3{};
    return offsets;
}

}  // namespace

TweenPtr ShakeScale(Transform* transform, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!transform) return DeadTween("ShakeScale");
    auto offsets = PunchOffsets(Engine::Current().random, duration, strength, vibrato, randomness, fadeOut);
    return Launch(std::make_shared<ScaleShake>(transform, duration, std::move(offsets)), transform);
}

TweenPtr ShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeScale(transform, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

}  // namespace engine
