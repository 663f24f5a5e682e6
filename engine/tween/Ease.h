#pragma once
// Easing curves: Penner's classic set plus linear. Every curve maps 0 to 0 and 1 to 1 exactly,
// so a tween that reaches the end of its time lands on its end value.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for linear progress t. t is clamped to 0..1; Back and Elastic overshoot
// outside 0..1 in between, as they should.
float EvaluateEase(Ease ease, float t);

// "OutQuad" and so on, for logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine
