#pragma once
// Placeholder until the tween module lands: the engine only needs Update and Clear.
namespace engine {
class TweenManager {
public:
    void Update(float scaledDelta, float realDelta) { (void)scaledDelta; (void)realDelta; }
    void Clear() {}
};
}  // namespace engine
