// Easing curves: every curve is pinned to 0 and 1 at its ends, has the textbook shape in
// between, and the In, Out and InOut forms of a family agree with one another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct Curve {
    Ease ease;
    const char* name;
    float at;         // a probe point
    double expected;  // the curve's value there, worked out by hand from its formula
};

// Every curve, with one point where a wrong formula shows.
const Curve kCurves[] = {
    {Ease::Linear, "Linear", 0.3f, 0.3},
    {Ease::InSine, "InSine", 0.5f, 1 - std::sqrt(0.5)},
    {Ease::OutSine, "OutSine", 0.5f, std::sqrt(0.5)},
    {Ease::InOutSine, "InOutSine", 0.25f, (1 - std::sqrt(0.5)) / 2},
    {Ease::InQuad, "InQuad", 0.5f, 0.25},
    {Ease::OutQuad, "OutQuad", 0.5f, 0.75},
    {Ease::InOutQuad, "InOutQuad", 0.25f, 0.125},
    {Ease::InCubic, "InCubic", 0.5f, 0.125},
    {Ease::OutCubic, "OutCubic", 0.5f, 0.875},
    {Ease::InOutCubic, "InOutCubic", 0.25f, 0.0625},
    {Ease::InQuart, "InQuart", 0.5f, 0.0625},
    {Ease::OutQuart, "OutQuart", 0.5f, 0.9375},
    {Ease::InOutQuart, "InOutQuart", 0.25f, 0.03125},
    {Ease::InQuint, "InQuint", 0.5f, 0.03125},
    {Ease::OutQuint, "OutQuint", 0.5f, 0.96875},
    {Ease::InOutQuint, "InOutQuint", 0.25f, 0.015625},
    {Ease::InExpo, "InExpo", 0.5f, 0.03125},
    {Ease::OutExpo, "OutExpo", 0.5f, 0.96875},
    {Ease::InOutExpo, "InOutExpo", 0.25f, 0.015625},
    {Ease::InCirc, "InCirc", 0.5f, 1 - std::sqrt(0.75)},
    {Ease::OutCirc, "OutCirc", 0.5f, std::sqrt(0.75)},
    {Ease::InOutCirc, "InOutCirc", 0.25f, (1 - std::sqrt(0.75)) / 2},
    {Ease::InBack, "InBack", 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},        // dips below 0
    {Ease::OutBack, "OutBack", 0.5f, 1 + 1.70158 * 0.25 - 2.70158 * 0.125},  // overshoots 1
    {Ease::InOutBack, "InOutBack", 0.5f, 0.5},
    {Ease::InElastic, "InElastic", 0.5f, -0.015625},
    {Ease::OutElastic, "OutElastic", 0.5f, 1.015625},
    {Ease::InOutElastic, "InOutElastic", 0.5f, 0.5},
    {Ease::InBounce, "InBounce", 0.5f, 0.234375},
    {Ease::OutBounce, "OutBounce", 0.5f, 0.765625},
    {Ease::InOutBounce, "InOutBounce", 0.25f, 0.1171875},
};

}  // namespace

TEST(Ease, EveryCurveIsPinnedAtItsEndsAndHasItsShapeBetween) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(EaseName(c.ease), c.name);
        EXPECT_EQ(EvaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.f), 1.f);
        EXPECT_NEAR(EvaluateEase(c.ease, c.at), c.expected, 1e-5);
        // Progress outside 0..1 (a late frame, a bad caller) stays on the ends.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.f);
        EXPECT_EQ(EvaluateEase(c.ease, std::nanf("")), 0.f);
    }
}

TEST(Ease, TheInOutAndInOutFormsOfAFamilyAgree) {
    const struct {
        Ease in, out, inOut;
    } families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(EaseName(f.in));
        for (float t = 0.05f; t < 1.f; t += 0.1f) {
            // Out is In played backwards.
            EXPECT_NEAR(EvaluateEase(f.out, t), 1 - EvaluateEase(f.in, 1 - t), 1e-5) << "t = " << t;
            // InOut is In over the first half and Out over the second, each squeezed to half size.
            if (f.in != Ease::InBack && f.in != Ease::InElastic) {  // their InOut uses its own tuning
                const float expected =
                    t < 0.5f ? EvaluateEase(f.in, 2 * t) / 2 : 0.5f + EvaluateEase(f.out, 2 * t - 1) / 2;
                EXPECT_NEAR(EvaluateEase(f.inOut, t), expected, 1e-5) << "t = " << t;
            }
        }
        EXPECT_NEAR(EvaluateEase(f.inOut, 0.5f), 0.5f, 1e-6);
    }
}
