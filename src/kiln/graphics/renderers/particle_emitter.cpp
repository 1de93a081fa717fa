/*
 * Simulates particles on the CPU and draws each as a quad. Once a frame the late update emits what
 * the burst and the rate call for, then ages and moves the particles and drops the dead; Submit
 * and LocalBounds read the list that this leaves. Positions and velocities are in the object's
 * space, or in world space if `inWorldSpace` was on at birth, and the later steps go by the flag's
 * present value.
 */
#include "kiln/graphics/renderers/particle_emitter.h"

#include "kiln/object/transform.h"
#include "kiln/system/random.h"
#include "kiln/system/time.h"

namespace kiln {
namespace {

// Submit divides by the lifetime, so it must stay above zero.
constexpr float kShortestLife = 1e-3f;

float Between(const Vector2& range) { return Random::Float(range.x, range.y); }

}  // namespace

// Neither disabling nor Play clears the list, so particles from before are still there when it
// starts again.
void ParticleEmitter::OnEnable() {
  Renderer::OnEnable();
  if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() { Renderer::OnDisable(); }

void ParticleEmitter::Play() {
  time_ = 0;
  owed_ = 0;
  isPlaying_ = true;
  isBurstDue_ = true;
}

// A negative `maxParticles` counts as 0. With a limit of 500 and 495 alive, a call for 10 adds 5,
// and the rest are dropped, not owed.
void ParticleEmitter::Emit(int count) {
  const int most = std::clamp(maxParticles, 0, kMostParticles);
  for (int i = 0; i < count && ParticleCount() < most; ++i) particles_.push_back(NewParticle());
}

ParticleEmitter::Particle ParticleEmitter::NewParticle() const {
  const float place = Random::Float(0, 2 * kPi);
  // The square root spreads particles evenly over the disc's area; a plain random distance would
  // crowd them at the centre.
  const float distance = radius * std::sqrt(Random::Float());
  const float heading = glm::radians(direction + Random::Float(-spread / 2, spread / 2));
  Vector3 position{std::cos(place) * distance, std::sin(place) * distance, 0};
  Vector3 velocity = Vector3(std::cos(heading), std::sin(heading), 0) * Between(speed);
  // Converted once, at birth, so later movement of the object does not carry the particle along.
  if (inWorldSpace) {
    position = GetTransform().TransformPoint(position);
    velocity = GetTransform().TransformVector(velocity);
  }
  const Color color = colors.empty() ? Color::White() : colors[Random::Int(0, static_cast<int>(colors.size()))];
  const float life = Between(lifetime);
  // Written so that a lifetime that is not a number also becomes the shortest.
  return {position, velocity, color, Between(size), Between(spin), life > kShortestLife ? life : kShortestLife, 0};
}

// Carries the fraction of a particle over to the next call, so that low rates still emit. At 100 a
// second and 0.016 s a call, 1.6 are owed: one is emitted and 0.6 kept, then 2.2 gives two and
// keeps 0.2.
void ParticleEmitter::EmitOver(float seconds) {
  if (!(rate > 0) || !(seconds > 0)) return;
  // No more than could ever live is owed, however absurd the rate.
  owed_ = std::min(owed_ + rate * seconds, static_cast<float>(kMostParticles));
  const int due = static_cast<int>(owed_);
  owed_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleEmitter::OnLateUpdate() {
  const float seconds = Time::Delta();
  if (isPlaying_) {
    // The flag is cleared even while emission is off, so that round's burst is skipped, not put
    // off.
    if (std::exchange(isBurstDue_, false) && emissionEnabled) Emit(burst);
    const float left = std::max(duration - time_, 0.0f);
    if (emissionEnabled) EmitOver(std::min(seconds, left));
    time_ += seconds;
    if (time_ >= duration) {
      // The frame is split where the round ends. With a duration of 1, a time of 0.9 and a frame
      // of 0.25 s, it emits for 0.1 s above and for 0.15 s here, and the new burst comes next
      // frame. A duration of 0 must not reach fmod; it gives one burst and stops.
      if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
        isBurstDue_ = true;
        if (emissionEnabled) EmitOver(time_);
      } else {
        isPlaying_ = false;
      }
    }
  }
  for (Particle& particle : particles_) {
    particle.age += seconds;
    particle.velocity += gravity * seconds;
    particle.position += particle.velocity * seconds;
  }
  // Removal comes after ageing, so Submit finds ages below the lifetime and fractions below 1.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Bounds ParticleEmitter::LocalBounds() const {
  if (particles_.empty()) return {};
  Bounds bounds{particles_.front().position, Vector3(0)};
  float largest = 0;
  for (const Particle& particle : particles_) {
    bounds.Encapsulate(particle.position);
    // The scale runs in a straight line from 1 to `endScale`, so the greater of the two is its
    // peak.
    largest = std::max(largest, particle.size * std::max(endScale, 1.0f));
  }
  bounds.size += Vector3(largest, largest, 0);
  // Callers expect the object's space, so world positions are taken back to it.
  return inWorldSpace ? bounds.Transformed(GetTransform().WorldToLocal()) : bounds;
}

void ParticleEmitter::Submit(DrawQueue& queue, const DrawOrder& order) {
  if (particles_.empty()) return;
  // World space particles were placed at birth; the object's matrix would move them twice.
  const Matrix4 toWorld = inWorldSpace ? Matrix4(1) : GetTransform().LocalToWorld();
  const Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};
  DrawStyle style;
  style.material = sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
  style.texture = sprite ? sprite->GetTexture().get() : nullptr;
  for (const Particle& particle : particles_) {
    const float life = particle.age / particle.lifetime;
    // Half an edge: size 0.3 with an `endScale` of 2 gives 0.3 * 1.5 / 2 = 0.225 at half its life.
    const float half = particle.size * Lerp(1.0f, endScale, life) / 2;
    const Color32 tint = Color32::From(particle.color * Lerp(Color::White(), endColor, life));
    const float angle = glm::radians(particle.spin * particle.age);
    const Vector3 across = Vector3(std::cos(angle), std::sin(angle), 0) * half;
    // `across` turned by a quarter, so the quad stays square at each angle.
    const Vector3 up{-across.y, across.x, 0};
    const Vector3 center = particle.position;
    const Vertex corners[4] = {
        {toWorld * Vector4(center - across - up, 1), uv.Min(), tint},
        {toWorld * Vector4(center - across + up, 1), {uv.x, uv.y + uv.height}, tint},
        {toWorld * Vector4(center + across + up, 1), uv.Max(), tint},
        {toWorld * Vector4(center + across - up, 1), {uv.x + uv.width, uv.y}, tint},
    };
    queue.AddQuad(order, style, corners);
  }
}

void ParticleEmitter::Describe(Class<ParticleEmitter>& c) {
  c.Base<Renderer>()
      .Method("Play", &ParticleEmitter::Play)
      .Method("Stop", &ParticleEmitter::Stop)
      .Method("Clear", &ParticleEmitter::Clear)
      .Method("Emit", &ParticleEmitter::Emit)
      .Names({"count"})
      .Property("isPlaying", &ParticleEmitter::IsPlaying)
      .Property("particleCount", &ParticleEmitter::ParticleCount)
      .Field("sprite", &ParticleEmitter::sprite, kSaved | kScript)
      .Field("playOnEnable", &ParticleEmitter::playOnEnable, kSaved | kScript)
      .Field("loop", &ParticleEmitter::loop, kSaved | kScript)
      .Field("duration", &ParticleEmitter::duration, kSaved | kScript)
      .Field("emissionEnabled", &ParticleEmitter::emissionEnabled, kSaved | kScript)
      .Field("rate", &ParticleEmitter::rate, kSaved | kScript)
      .Field("burst", &ParticleEmitter::burst, kSaved | kScript)
      .Field("maxParticles", &ParticleEmitter::maxParticles, kSaved | kScript)
      .Field("inWorldSpace", &ParticleEmitter::inWorldSpace, kSaved | kScript)
      .Field("radius", &ParticleEmitter::radius, kSaved | kScript)
      .Field("direction", &ParticleEmitter::direction, kSaved | kScript)
      .Field("spread", &ParticleEmitter::spread, kSaved | kScript)
      .Field("gravity", &ParticleEmitter::gravity, kSaved | kScript)
      .Field("lifetime", &ParticleEmitter::lifetime, kSaved | kScript)
      .Field("speed", &ParticleEmitter::speed, kSaved | kScript)
      .Field("size", &ParticleEmitter::size, kSaved | kScript)
      .Field("spin", &ParticleEmitter::spin, kSaved | kScript)
      .Field("colors", &ParticleEmitter::colors, kSaved | kScript)
      .Field("endScale", &ParticleEmitter::endScale, kSaved | kScript)
      .Field("endColor", &ParticleEmitter::endColor, kSaved | kScript);
}

KILN_CLASS(ParticleEmitter);

}  // namespace kiln
