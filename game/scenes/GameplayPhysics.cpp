// The board's physics layers and which of them meet.
#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/scenes/GameplayTemplates.h"

namespace orbit::templates {

// Gives the board its five physics layers and switches off the contacts between pairs that must
// pass through each other. The layer names are registered once, on the first request, which
// ConfigurePhysics makes before it uses the numbers.
const Layers& GameplayLayers() {
    static const Layers layers = [] {
        engine::LayerMask::SetLayerName(8, "Wall");
        engine::LayerMask::SetLayerName(9, "Ball");
        engine::LayerMask::SetLayerName(10, "Block");
        engine::LayerMask::SetLayerName(11, "Band");
        engine::LayerMask::SetLayerName(12, "Beam");
        // Filled by position, so this order must match the fields of Layers.
        return Layers{8, 9, 10, 11, 12};
    }();
    return layers;
}

// Ten of the fifteen pairs are ignored, leaving ball with wall or block, block with band or beam,
// and wall with wall untouched.
void ConfigurePhysics(engine::Engine& e) {
    const Layers& l = GameplayLayers();
    auto& physics = e.Extension<engine::PhysicsWorld>();
    physics.SetGravity({0, 0});
    physics.IgnoreLayerCollision(l.ball, l.ball);
    physics.IgnoreLayerCollision(l.ball, l.band);
    physics.IgnoreLayerCollision(l.ball, l.beam);
    physics.IgnoreLayerCollision(l.beam, l.wall);
    physics.IgnoreLayerCollision(l.beam, l.band);
    physics.IgnoreLayerCollision(l.beam, l.beam);
    physics.IgnoreLayerCollision(l.band, l.wall);
    physics.IgnoreLayerCollision(l.band, l.band);
    physics.IgnoreLayerCollision(l.block, l.block);
    physics.IgnoreLayerCollision(l.block, l.wall);
}

}  // namespace orbit::templates
