#pragma once
// A brick: hit points shown on it, damage from balls and beams, a colour band by the points
// left, an explosion at zero, and reports to the board about hits, the warning band and the
// fail line.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/gameplay/BlockController.h"
#include "game/gameplay/GameplayPoolController.h"

namespace engine {
class Transform;
class Collider2D;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace orbit {

class AudioController;

class BrickController : public BlockController {
public:
    engine::Event<BrickController*> OnExplode;
    engine::Event<> OnFail;
    engine::Event<int> OnHit;
    engine::Event<> OnEnterWarning;
    engine::Event<> OnExitWarning;
    int Health = 10;
    engine::TextMesh* HeathText = nullptr;
    engine::SpriteRenderer* SpriteRenderer = nullptr;
    engine::SpriteRenderer* MeshRenderer = nullptr;  // carries the colour band
    // Hit feedback: a white copy of the brick's shape that flashes, and the object holding the
    // brick's face and number, squashed for a moment. Both are children, so the collider, which
    // follows the brick's own scale, never changes.
    engine::SpriteRenderer* HitFlash = nullptr;
    engine::Transform* HitSquash = nullptr;
    static constexpr float kHitFlashAlpha = 0.55f;
    static constexpr float kHitSeconds = 0.12f;
    static constexpr float kHitSquash = 0.12f;  // wider and lower by this much at the hit
    PooledObject GreenExplodeParticle = PooledObject::GreenExplodeParticle;
    PooledObject PurpleExplodeParticle = PooledObject::PurpleExplodeParticle;
    PooledObject RedExplodeParticle = PooledObject::RedExplodeParticle;

    static constexpr engine::Color kRedColor = engine::Color::FromBytes(255, 49, 88);
    static constexpr engine::Color kPurpleColor = engine::Color::FromBytes(126, 77, 164);
    static constexpr engine::Color kGreenColor = engine::Color::FromBytes(130, 188, 51);

    bool IsBrick() const override { return true; }
    void Init(int health);
    void SetColorLimits(int purpleLimit);
    void UpdateColor(bool withAnim);
    void UpdateHealthText();
    bool RewardedWatched();
    void Collided(int damage);

    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    bool isFailed() const { return _fail; }
    bool isActive() const { return _isActive; }
    bool isInWarningArea() const { return _isInWarningArea; }
    bool exploded() const { return _exploded; }

private:
    void Explode();
    void PlayHitFeedback();
    bool AboveView() const;
    engine::Color BandColor() const;

    AudioController* _audioController = nullptr;
    bool _fail = false;
    engine::Collider2D* _collider = nullptr;
    int _purpleColorLimit = 0;
    int _redColorLimit = 0;
    bool _isInWarningArea = false;
    bool _isActive = true;
    bool _exploded = false;
};

}  // namespace orbit
