// ParticleSystem: sprites emitted from the object at a rate (and in bursts), moving in a random
// direction within a circle, with size and colour interpolated over their life. Simulated in
// world space on game time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float rateOverTime = 10;   // particles per second while playing
    float startLifetime = 1;   // seconds
    float startSpeed = 1;      // world units per second
    float startSize = 0.2f, endSize = 0.2f;    // world units
    Color startColor = Color::white(), endColor = Color{1, 1, 1, 0};
    float shapeRadius = 0;     // emitted from a disc of this radius
    float gravity = 0;         // world units per second², downwards
    float duration = 5;        // seconds of emission per cycle
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 500;
    bool additive = false;     // glows: adds light instead of covering
    Sprite sprite;             // none: a soft round dot

    void Play();
    // Stops emitting; live particles finish their lives (clear = remove them now).
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && (looping || elapsed_ < duration); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the simulation (Update calls it with Time::deltaTime).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    bool isVisible() const override { return Renderer::isVisible() && !particles_.empty(); }
    void Draw(const RenderView& view) override;
    void VisitFields(FieldVisitor& v) override;

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    Particle NewParticle();
    float Random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
