#pragma once

#include "kiln/graphics/renderers/renderer.h"
#include "kiln/graphics/textures/sprite.h"

namespace kiln {

/// Throws out small pictures in its object's xy plane. A Vector2 called a range is the least and the most of a number
/// that is drawn at random for each particle.
class ParticleEmitter : public Renderer {
 public:
  static constexpr int kMostParticles = 10000;

  /// Starts from the beginning, with the burst.
  void Play();

  /// Emits no more; the particles that there are live on.
  void Stop() { isPlaying_ = false; }
  void Clear() { particles_.clear(); }

  /// Adds particles now, playing or not, as far as `maxParticles` allows.
  void Emit(int count);

  bool IsPlaying() const { return isPlaying_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }

  Bounds LocalBounds() const override;
  void Submit(DrawQueue& queue, const DrawOrder& order) override;

  static void Describe(Class<ParticleEmitter>& c);

  /// Without one, a particle is a square of the material's texture.
  std::shared_ptr<Sprite> sprite;

  bool playOnEnable = true;
  bool loop = true;
  float duration = 1;

  /// While off, it plays on and emits nothing.
  bool emissionEnabled = true;
  float rate = 10;  ///< Particles a second.
  int burst = 0;    ///< Particles at the start of each round.
  int maxParticles = 500;

  /// Whether particles stay where they are when the object moves.
  bool inWorldSpace = false;

  float radius = 0;      ///< Of the disc in which they start.
  float direction = 90;  ///< Degrees from the x axis.
  float spread = 360;    ///< Degrees about `direction`.
  Vector3 gravity{0};

  // Ranges.
  Vector2 lifetime{1};
  Vector2 speed{1};
  Vector2 size{0.3f};
  Vector2 spin{0};  ///< Degrees a second.

  /// Each particle takes one of these; white when there are none.
  std::vector<Color> colors;

  // What size and colour have been multiplied by at the end of a particle's life.
  float endScale = 1;
  Color endColor{1, 1, 1, 0};

 private:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size;
    float spin;
    float lifetime;
    float age;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

  void EmitOver(float seconds);
  Particle NewParticle() const;

  std::vector<Particle> particles_;
  float time_ = 0;
  float owed_ = 0;
  bool isPlaying_ = false;
  bool isBurstDue_ = false;
};

}  // namespace kiln
