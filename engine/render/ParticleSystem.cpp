/*
 * Emits, moves and draws short-lived particles. Emit appends them with randomised direction, speed
 * and lifetime, Simulate ages them, drops the expired ones and fires the loop's bursts, and Draw
 * places one shared unit outline per particle through its own matrix. Positions are stored in
 * world space, so moving the emitter leaves particles already in flight where they are.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::uint32_t g_nextSeed = 0x9E3779B9u;
}

float ParticleSystem::Random01() {
    // Zero marks an unseeded system. The | 1u keeps the state off zero, a value xorshift can never
    // leave.
    if (seed_ == 0) seed_ = (g_nextSeed += 0x6D2B79F5u) | 1u;
    // xorshift32: cheap and good enough for sparks.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::Play() {
    emitting_ = loop;
    loopTimer_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vec3 origin = transform()->position();
    const float spread = std::clamp(coneAngle, 0.f, 360.f);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float angle = (coneDirection + (Random01() - 0.5f) * spread) * kDegToRad;
        const float speed = Lerp(startSpeedMin, startSpeedMax, Random01());
        p.position = origin.xy();
        p.z = origin.z;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        // The floor keeps Draw from dividing age by a zero lifetime.
        p.lifetime = std::max(1e-3f, Lerp(lifetimeMin, lifetimeMax, Random01()));
        p.size = startSize;
        p.rotation = Random01() * 90.f;
        p.spin = (Random01() - 0.5f) * 360.f;
        // Random01 can return exactly 1, which would index past the end, so the last colour is the
        // cap. With three colours, 0.5 gives 1.5 and picks index 1.
        p.color =
            colors.empty()
                ? Color::White()
                : colors[std::min(colors.size() - 1, static_cast<std::size_t>(Random01() * colors.size()))];
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // Clamped so that strong drag stops a particle instead of reversing it: drag 5 over 0.25 s
        // would give a factor of -0.25.
        if (drag > 0) p.velocity = p.velocity * std::max(0.f, 1.f - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) {
        loopTimer_ += dt;
        // A long frame catches up: with an interval of 1, a timer at 2.5 fires two bursts and
        // keeps 0.5. The second condition prevents an endless loop at interval 0.
        while (loopTimer_ >= loopInterval && loopInterval > 0) {
            loopTimer_ -= loopInterval;
            Emit(burstCount);
        }
    }
}

void ParticleSystem::Update() {
    const Time& t = gameObject()->engine().time;
    Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Draw(DrawList& draw, const WorldView& view) {
    if (particles_.empty()) return;
    const float scale = transform()->lossyScale().y;
    const std::size_t corners = particleShape == ParticleShape::Circle ? 10 : 4;
    // The corner count identifies the cached shape, so the outline and its rim data are rebuilt
    // only when particleShape changes.
    if (shape_.size() != corners) {
        shape_ = corners == 10 ? Ellipse({0, 0}, {0.5f, 0.5f}, 10) : RectangleCorners({1, 1});
        miters_ = OutlineMiters(shape_);
        innerReach_ = InnerReach(shape_);
    }
    static const std::vector<int> kFan;
    for (const Particle& p : particles_) {
        if (!view.InFrontOfCamera(p.z)) continue;
        const float life = p.age / p.lifetime;
        const float size = p.size * scale * Lerp(1.f, endSizeFactor, life);
        Color c = p.color;
        if (fadeOut) c.a *= 1.f - life;
        const Affine2D m = view.PlaneToScreen(p.z) * Affine2D::TRS(p.position, p.rotation, {size, size});
        if (glow > 0) {
            Outline& px = draw.scratch();
            px.resize(shape_.size());
            for (std::size_t i = 0; i < shape_.size(); ++i) px[i] = m.Apply(shape_[i]);
            draw.Glow(px, glow * view.PixelsPerUnit(p.z), {c.r, c.g, c.b, c.a * 0.5f});
        }
        // Sparks spin, so even the squares have slanted edges: every one gets the soft rim.
        draw.FillSmooth(shape_, miters_, innerReach_, m, kFan, c);
    }
}

}  // namespace engine
