// The sprites of the gameplay templates: each block type's from its row, then the specials' core
// and the ball.
#include "engine/core/Engine.h"
#include "engine/render/SpriteLibrary.h"
#include "game/scenes/GameplayTemplates.h"

namespace orbit::templates {

void DefineGameplaySprites(engine::Engine& e) {
    auto& sprites = e.Extension<engine::SpriteLibrary>();
    for (const BlockTypeRow& row : BlockTypes()) {
        sprites.Define(row.sprite.name, row.sprite.body);
        if (row.sprite.face) sprites.Define(row.sprite.name + "Inset", *row.sprite.face);
    }
    engine::ShapeSpec core;
    core.kind = engine::ShapeKind::Circle;
    core.size = {0.54f, 0.54f};
    sprites.Define("SpecialCore", core);
    engine::ShapeSpec ball;
    ball.kind = engine::ShapeKind::Circle;
    sprites.Define("Ball", ball);
}

}  // namespace orbit::templates
