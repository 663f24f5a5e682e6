#pragma once
// The gameplay scene's object pools: aim dots, laser beams and the three explosion effects,
// filled when the scene starts so that play reuses objects instead of making them.
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/pool/ObjectPool.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace orbit {

enum class PooledObject {
    MiniTargetBall,
    Laser,
    GreenExplodeParticle,
    PurpleExplodeParticle,
    RedExplodeParticle
};

// Makes one pooled object (inactive or not: the pool deactivates it) under the given parent.
using PooledTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;

class GameplayPoolController : public engine::Component {
public:
    static inline int ActiveLaserCount = 0;  // beams alive now, process-wide

    PooledTemplate MiniTargetBallPrefab;
    PooledTemplate LaserPrefab;
    PooledTemplate GreenExplodeParticle;
    PooledTemplate PurpleExplodeParticle;
    PooledTemplate RedExplodeParticle;

    // The pool of the current gameplay scene (null outside it).
    static GameplayPoolController* Current() { return _current.Get(); }

    void Awake() override;
    void Start() override;

    // An active object at the position with the rotation (degrees about the viewing axis).
    engine::GameObject* Take(PooledObject kind, engine::Vec3 position, float rotation = 0);
    void Return(PooledObject kind, engine::GameObject* object);
    int CountActive(PooledObject kind) const;
    int CountAll(PooledObject kind) const;

private:
    using Pool = engine::ObjectPool<engine::GameObject*>;
    Pool* PoolOf(PooledObject kind);
    const PooledTemplate& TemplateOf(PooledObject kind) const;
    void PreFill();

    std::map<PooledObject, std::unique_ptr<Pool>> _pools;
    bool _filled = false;
    static inline engine::Ref<GameplayPoolController> _current;
};

}  // namespace orbit
