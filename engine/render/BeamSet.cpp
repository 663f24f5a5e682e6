#include "engine/render/BeamSet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// One beam of a line, in the line's own frame: across offsets and along range in pixels.
struct OnLine {
    float offset, from, to, halfWidth, glow, alpha, glowAlpha;
};

// A beam's alpha at `s` across the line, for s inside a stretch where the beam is all body, all
// halo or absent (the stretch's midpoint `mid` says which).
float BeamAlpha(const OnLine& b, float s, float mid) {
    const float dm = std::fabs(mid - b.offset);
    if (dm <= b.halfWidth) return b.alpha;
    if (dm > b.halfWidth + b.glow || b.glow <= 0) return 0;
    const float d = std::fabs(s - b.offset) - b.halfWidth;
    return b.glowAlpha * std::clamp(1.f - d / b.glow, 0.f, 1.f);
}

// What the stack of beams reaches at `s`: each beam blends over the ones before it.
float StackAlpha(const std::vector<OnLine>& beams, float s, float mid) {
    float through = 1;
    for (const OnLine& b : beams) through *= 1.f - BeamAlpha(b, s, mid);
    return 1.f - through;
}

struct Strip {
    float s0, s1, a0, a1;
};

// Cuts [s0, s1] into strips along which the stack's alpha is a straight ramp to within the
// tolerance (or the strip is under half a pixel).
void Subdivide(const std::vector<OnLine>& beams, float s0, float s1, float a0, float a1, float mid, int depth,
               std::vector<Strip>& out) {
    bool straight = depth >= 6 || s1 - s0 < 0.5f;
    for (int k = 1; k <= 3 && !straight; ++k) {
        const float t = k / 4.f;
        const float s = s0 + (s1 - s0) * t;
        if (std::fabs(StackAlpha(beams, s, mid) - (a0 + (a1 - a0) * t)) > BeamSetRenderer::kAlphaTolerance)
            break;
        if (k == 3) straight = true;
    }
    if (straight) {
        if (a0 > 0 || a1 > 0) out.push_back({s0, s1, a0, a1});
        return;
    }
    const float sm = (s0 + s1) * 0.5f;
    const float am = StackAlpha(beams, sm, mid);
    Subdivide(beams, s0, sm, a0, am, mid, depth + 1, out);
    Subdivide(beams, sm, s1, am, a1, mid, depth + 1, out);
}

// The strips across a line where `beams` all run: their edges and halo edges cut it into stretches
// where each beam's alpha is flat or a ramp; the stack's alpha is followed over each.
void Profile(const std::vector<OnLine>& beams, std::vector<float>& cuts, std::vector<Strip>& out) {
    cuts.clear();
    for (const OnLine& b : beams) {
        const float reach = b.halfWidth + std::max(b.glow, 0.f);
        cuts.insert(cuts.end(),
                    {b.offset - reach, b.offset - b.halfWidth, b.offset + b.halfWidth, b.offset + reach});
    }
    std::sort(cuts.begin(), cuts.end());
    const std::size_t first = out.size();
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float s0 = cuts[i], s1 = cuts[i + 1];
        if (s1 - s0 < 1e-4f) continue;
        const float mid = (s0 + s1) * 0.5f;
        Subdivide(beams, s0, s1, StackAlpha(beams, s0, mid), StackAlpha(beams, s1, mid), mid, 0, out);
    }
    // Neighbouring strips that one ramp follows as well become one (a stack's flat middle, the
    // halves of a ramp split at another beam's edge): fewer, wider strips.
    std::size_t kept = first;
    std::size_t runFrom = first;  // where the strips merged into out[kept] began, in the old list
    for (std::size_t i = first; i < out.size(); ++i) {
        if (i == first) continue;
        Strip& run = out[kept];
        const Strip& next = out[i];
        bool fits = next.s0 == run.s1 && std::fabs(next.a0 - run.a1) <= 1e-6f;
        const Strip merged{run.s0, next.s1, run.a0, next.a1};
        auto onRamp = [&merged](float s, float a) {
            const float t = (s - merged.s0) / (merged.s1 - merged.s0);
            return std::fabs(a - (merged.a0 + (merged.a1 - merged.a0) * t)) <=
                   BeamSetRenderer::kAlphaTolerance;
        };
        for (std::size_t k = runFrom; k < i && fits; ++k) fits = onRamp(out[k].s1, out[k].a1);
        if (fits) {
            run = merged;
        } else {
            out[++kept] = next;
            runFrom = i;
        }
    }
    if (out.size() > first) out.resize(kept + 1);
}

struct Corner {
    Vec2 p;
    float a;
};

// A frame's working lists, kept from frame to frame.
struct Scratch {
    std::vector<char> taken;
    std::vector<OnLine> line, running;
    std::vector<float> ends, cuts;
    std::vector<Strip> strips;
};
thread_local Scratch scratch;

// Keeps the part of a convex polygon on the inner side of x (or y) = limit.
int ClipSide(const Corner* in, int n, Corner* out, int axis, float limit, bool keepBelow) {
    auto inside = [&](const Corner& c) {
        const float v = axis == 0 ? c.p.x : c.p.y;
        return keepBelow ? v <= limit : v >= limit;
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) {
            const float va = axis == 0 ? a.p.x : a.p.y, vb = axis == 0 ? b.p.x : b.p.y;
            const float t = (limit - va) / (vb - va);
            out[m++] = {Lerp(a.p, b.p, t), Lerp(a.a, b.a, t)};
        }
    }
    return m;
}

}  // namespace

void BeamSetRenderer::Draw(DrawList& draw, const WorldView& view) {
    beams_.clear();
    float z = transform()->position().z;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        const Beam* beam = go->GetComponent<Beam>();
        if (!beam || !beam->enabled()) continue;
        const float bz = child->position().z;
        if (!view.InFrontOfCamera(bz)) continue;
        const bool core = part == BeamPart::Core;
        const Color color = core ? beam->coreColor : beam->color;
        const float width = core ? beam->coreWidth : beam->width;
        if (color.a <= 0 || width <= 0) continue;
        const Affine2D m = view.LocalToScreen(*child);
        Vec2 along = m.ApplyVector({0, 1});
        const float lengthScale = along.Length();
        if (lengthScale <= 0) continue;
        along = along / lengthScale;
        // Either way along a line is the same beam: point them all one way.
        if (along.y < 0 || (along.y == 0 && along.x < 0)) along = -along;
        const Vec2 across{-along.y, along.x};
        const float widthScale = std::fabs(Vec2::Dot(m.ApplyVector({1, 0}), across));
        OnScreen s;
        s.centre = m.Apply({0, 0});
        s.along = along;
        s.across = across;
        s.halfLength = beam->length * 0.5f * lengthScale;
        s.halfWidth = width * 0.5f * widthScale;
        s.glow = core ? 0 : std::max(beam->glow, 0.f) * view.PixelsPerUnit(bz);
        s.color = color;
        s.glowAlpha = color.a * beam->glowStrength;
        beams_.push_back(s);
        z = bz;
    }
    if (beams_.empty()) return;

    // Where strips may go, in pixels: the clip rectangle, or the screen.
    Vec2 lo{0, 0}, hi = view.screenSize;
    if (clipped) {
        const Affine2D toScreen = view.PlaneToScreen(z);
        const Vec2 a = toScreen.Apply(clip.min), b = toScreen.Apply(clip.max);
        lo = {std::max(lo.x, std::min(a.x, b.x)), std::max(lo.y, std::min(a.y, b.y))};
        hi = {std::min(hi.x, std::max(a.x, b.x)), std::min(hi.y, std::max(a.y, b.y))};
    }
    if (lo.x >= hi.x || lo.y >= hi.y) return;

    // Lines: beams of one colour, parallel and on top of each other.
    auto& [taken, line, running, ends, cuts, strips] = scratch;
    taken.assign(beams_.size(), 0);
    for (std::size_t i = 0; i < beams_.size(); ++i) {
        if (taken[i]) continue;
        const OnScreen& first = beams_[i];
        line.clear();
        for (std::size_t j = i; j < beams_.size(); ++j) {
            const OnScreen& b = beams_[j];
            if (taken[j] || b.color.r != first.color.r || b.color.g != first.color.g ||
                b.color.b != first.color.b)
                continue;
            const float cross = first.along.x * b.along.y - first.along.y * b.along.x;
            const Vec2 d = b.centre - first.centre;
            const float offset = Vec2::Dot(d, first.across);
            if (std::fabs(cross) > 1e-4f || std::fabs(offset) > kSameLinePixels) continue;
            taken[j] = 1;
            const float t = Vec2::Dot(d, first.along);
            line.push_back(
                {offset, t - b.halfLength, t + b.halfLength, b.halfWidth, b.glow, b.color.a, b.glowAlpha});
        }
        // Along the line, the stretches between beam ends each have their own stack.
        ends.clear();
        for (const OnLine& b : line) ends.insert(ends.end(), {b.from, b.to});
        std::sort(ends.begin(), ends.end());
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            const float t0 = ends[k], t1 = ends[k + 1];
            if (t1 - t0 < 1e-3f) continue;
            running.clear();
            const float tm = (t0 + t1) * 0.5f;
            for (const OnLine& b : line)
                if (b.from <= tm && tm <= b.to) running.push_back(b);
            if (running.empty()) continue;
            strips.clear();
            Profile(running, cuts, strips);
            const Color rgb = first.color;
            for (const Strip& s : strips) {
                const Vec2 o = first.centre;
                Corner quad[4] = {{o + first.along * t0 + first.across * s.s0, s.a0},
                                  {o + first.along * t1 + first.across * s.s0, s.a0},
                                  {o + first.along * t1 + first.across * s.s1, s.a1},
                                  {o + first.along * t0 + first.across * s.s1, s.a1}};
                Corner a[8], b[8];
                int n = ClipSide(quad, 4, a, 0, lo.x, false);
                n = ClipSide(a, n, b, 0, hi.x, true);
                n = ClipSide(b, n, a, 1, lo.y, false);
                n = ClipSide(a, n, b, 1, hi.y, true);
                if (n < 3) continue;
                Vec2 points[8];
                Color colors[8];
                for (int c = 0; c < n; ++c) {
                    points[c] = b[c].p;
                    colors[c] = {rgb.r, rgb.g, rgb.b, b[c].a};
                }
                draw.FillShaded(points, colors, n);
            }
        }
    }
}

}  // namespace engine
