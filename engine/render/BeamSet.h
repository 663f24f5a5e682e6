#pragma once
// Straight beams (laser shots) drawn together: a band with a soft halo on both sides, and a bright
// core down its middle. A laser fires again every time a ball crosses it, so its beams lie on one
// line, often a dozen deep; the set draws each line once, with the alpha the stack would have
// reached (1 − the product of each beam's 1 − alpha, across the band), so the picture is the
// stack's and the pixels are filled once instead of once per beam.
#include <vector>

#include "engine/render/WorldDrawable.h"

namespace engine {

// One beam's look, on the beam's object: a band along the object's local y axis, `length` long and
// `width` wide, centred on the object. Drawn by the BeamSetRenderer on the object's parent.
class Beam : public Component {
public:
    float length = 20.f;
    float width = 0.1f;
    Color color = Color::White();
    float glow = 0;             // width of the halo on each side, world units
    float glowStrength = 0.5f;  // halo opacity at the band's edge, times the colour's alpha
    float coreWidth = 0;        // the bright line down the middle; 0 = none
    Color coreColor = Color::White();

    bool WantsUpdate() const override { return false; }
};

enum class BeamPart { Band, Core };  // the band with its halo, or the core on top of it

// An axis-aligned rectangle in world units on the beams' plane.
struct WorldRect {
    Vec2 min, max;
};

// Draws one part of the beams on the active children of its object: every beam whose line,
// colour and direction it shares with others is drawn once for them all.
class BeamSetRenderer : public WorldDrawable {
public:
    BeamPart part = BeamPart::Band;
    // Beams are cut at this rectangle (the play field), halo included, so nothing is filled where
    // it would not be seen.
    bool clipped = false;
    WorldRect clip;

    void Draw(DrawList& draw, const WorldView& view) override;

    // Stacks at most this much apart (screen pixels, across the line) count as one line.
    static constexpr float kSameLinePixels = 0.25f;
    // The stack's alpha across the band is followed to within this (of 1), with a few strips more
    // where it bends.
    static constexpr float kAlphaTolerance = 1.f / 255.f;

private:
    struct OnScreen {
        Vec2 centre, along, across;  // along: unit direction of the beam; across: its left normal
        float halfLength, halfWidth, glow;
        Color color;
        float glowAlpha;
    };
    std::vector<OnScreen> beams_;  // this frame's beams, kept to reuse the storage
};

}  // namespace engine
