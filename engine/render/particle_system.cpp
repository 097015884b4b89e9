// ParticleSystem: emission by rate and burst, simple motion, size and colour over life.
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/texture_data.h"
#include "engine/scene/component_registry.h"

namespace engine {

// Keeps a list of live particles that Simulate moves, ages, drops and tops up, and that Draw
// paints as one textured square each. Update feeds Simulate the frame time; Play, Stop and the
// elapsed clock decide whether the rate adds more, while Emit adds them directly. Random numbers
// come from a single state that Awake seeds, so the order in which NewParticle draws them is part
// of what makes a run repeat.
ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {

// A soft round dot for particles without a sprite.
const Texture& DotTexture() {
    static Texture dot = [] {
        const int n = 32;
        std::vector<Color32> px(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                // The 1.6 gain reaches full alpha at a = 0.625, so the dot is solid out to r =
                // 0.375 and fades to nothing at r = 1.
                px[static_cast<size_t>(y * n + x)] = Color32(255, 255, 255, static_cast<uint8_t>(std::lround(255 * std::min(1.0f, a * 1.6f))));
            }
        return Texture::FromPixels(n, n, px.data(), "particle-dot");
    }();
    return dot;
}

}  // namespace

float ParticleSystem::Random01() {
    // xorshift32: deterministic per system, so headless runs repeat exactly.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the low 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is not reached.
    return (rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::Awake() {
    rng_ = 0x9e3779b9u ^ static_cast<uint32_t>(creationIndex() * 2654435761u);
    // Xorshift maps zero to zero, so a zero seed would yield nothing but zeros.
    if (rng_ == 0) rng_ = 1;
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play while already playing leaves the cycle clock and the fractional debt alone.
    if (!playing_) {
        playing_ = true;
        elapsed_ = 0;
        emitDebt_ = 0;
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

ParticleSystem::Particle ParticleSystem::NewParticle() {
    Particle p;
    Vec3 origin = transform() ? transform()->position() : Vec3{};
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float a = Random01() * 2 * kPi, r = shapeRadius * std::sqrt(Random01());
    Vec2 dir{std::cos(a), std::sin(a)};
    p.position = Vec2(origin) + dir * r;
    // Drawn even when the radius makes it unnecessary, so a particle uses three random numbers
    // either way.
    float b = Random01() * 2 * kPi;
    Vec2 vdir = shapeRadius > 0 ? dir : Vec2{std::cos(b), std::sin(b)};
    p.velocity = vdir * startSpeed;
    // Draw divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    return p;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) particles_.push_back(NewParticle());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Runs before emission, so new particles start at age 0 and survivors keep age / lifetime
    // below 1.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    if (isEmitting()) {
        emitDebt_ += rateOverTime * dt;
        // The fraction carries over: rate 10 with dt 0.025 adds 0.25 a step, so every fourth step
        // emits one.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
    }
    elapsed_ += dt;
    // The remainder keeps the overshoot: 5.02 s in a 5 s cycle restarts at 0.02.
    if (looping && duration > 0 && elapsed_ >= duration) elapsed_ = std::fmod(elapsed_, duration);
    if (!looping && elapsed_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::Draw(const RenderView& view) {
    RenderDevice& d = *view.device;
    Texture tex = sprite.valid() ? sprite.TextureForPixels(std::max(startSize, endSize) * view.pixelsPerUnit) : DotTexture();
    Rect uv = sprite.valid() ? sprite.uvRect() : Rect{0, 0, 1, 1};
    // A texture other than the sprite's own is a raster of the sprite alone, so it is sampled
    // whole.
    if (sprite.valid() && !(tex == sprite.texture)) uv = {0, 0, 1, 1};
    Color tint = MaterialTint();
    d.SetAddColor(MaterialEmission());
    if (additive) d.SetBlendMode(BlendMode::Additive);
    // A vector sprite's raster is a size step at or above the largest particle. Particles
    // within 2% of it are drawn at exactly its size: each row then is a straight copy of the
    // raster's, instead of every pixel resampled for a difference no one could see (a burst's
    // particles all start at that size).
    const bool square = sprite.valid() && !(tex == sprite.texture) && tex.width() == tex.height() && tex.width() > 0;
    const float rasterSize = static_cast<float>(tex.width());
    for (const Particle& p : particles_) {
        float f = p.age / p.lifetime;
        float s = Mathf::Lerp(startSize, endSize, f) * view.pixelsPerUnit;
        if (s <= 0.5f) continue;
        // With a 64-pixel raster, sizes between 62.72 and 65.28 snap to 64.
        if (square && std::abs(s - rasterSize) < 0.02f * rasterSize) s = rasterSize;
        Vec2 c = view.WorldToPixel(Vec3(p.position));
        d.DrawTexture(tex, Rect{c.x - s * 0.5f, c.y - s * 0.5f, s, s}, uv, Color::Lerp(startColor, endColor, f) * tint);
    }
    // Blend mode and added colour are device state and would otherwise carry into the next
    // renderer's drawing.
    d.SetBlendMode(BlendMode::Alpha);
    d.SetAddColor(Color::clear());
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("rateOverTime", rateOverTime);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("shapeRadius", shapeRadius);
    v.Field("gravity", gravity);
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("maxParticles", maxParticles);
    v.Field("additive", additive);
    v.Field("sprite", sprite);
}

}  // namespace engine
