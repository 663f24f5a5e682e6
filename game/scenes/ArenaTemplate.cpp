// The arena: walls, floor, the warning and fail bands, and the playfield's look.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplayTemplates.h"

namespace orbit::templates {

namespace {
using namespace layout;
// Places a collider by its centre, relative to the parent. Unlike Band it does not make the
// collider a trigger, so balls bounce off it.
engine::GameObject* Wall(engine::Engine& e, engine::Transform* parent, const char* name, engine::Vec2 centre,
                         engine::Vec2 size, int layer, const char* tag = "Untagged") {
    engine::GameObject* go = e.CreateGameObject(name, parent);
    go->layer = layer;
    go->tag = tag;
    go->transform()->localPosition = {centre.x, centre.y, 0};
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

// Turns two edges into the centre and height the collider needs: edges at 1 and 3 give a centre of
// 2 and a height of 2. `top` must lie above `bottom`, or the height is not positive. As a trigger
// the band reports contact without deflecting a ball. The tag also serves as the object's name.
engine::GameObject* Band(engine::Engine& e, engine::Transform* parent, const char* tag, float bottom,
                         float top) {
    engine::GameObject* go = e.CreateGameObject(tag, parent);
    go->tag = tag;
    go->layer = GameplayLayers().band;
    go->transform()->localPosition = {0, (bottom + top) / 2, 0};
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize({kWallInnerX * 2, top - bottom});
    c->SetIsTrigger(true);
    return go;
}

}  // namespace

// Builds the colliders first and then the visible shapes, which have no colliders of their own, so
// changing the look does not affect the physics. Sorting orders rise from -13 to -9, from back to
// front.
void BuildArena(engine::Engine& e, engine::Transform* root) {
    using namespace layout;
    const int wall = GameplayLayers().wall;
    const float wallHeight = 14.f;
    // The centre is pushed outwards by half the thickness, which puts the inner face exactly at
    // kWallInnerX. If that were 3 and the thickness 1, the centre would be at 3.5. The thickness
    // can thus change without narrowing the field.
    Wall(e, root, "LeftWall", {-kWallInnerX - kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    Wall(e, root, "RightWall", {kWallInnerX + kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    // The width includes both side walls, so the corners are closed and a ball cannot slip out
    // between two colliders.
    Wall(e, root, "TopWall", {0, kTopWallY + kWallThickness / 2},
         {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness}, wall);
    // Lowered by half its thickness so that its upper face lies at kFloorTopY. It is on layer 0
    // with its own tag, unlike the other three sides.
    Wall(e, root, "Bottom", {0, kFloorTopY - kWallThickness / 2},
         {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness}, 0, "Bottom");
    Band(e, root, "WarningArea", kWarningBandBottom, kWarningBandTop);
    Band(e, root, "FailArea", kFailBandBottom, kFailBandTop);

    // The look of the arena: a frame, the playfield panel with faint column stripes, the dashed
    // line a brick must not cross, and the glowing floor.
    const float fieldHeight = kTopWallY - kFloorY + 0.4f;
    // Together with the extra 0.4 of height, the shift of 0.1 makes the panel reach 0.1 above
    // kTopWallY and 0.3 below kFloorY.
    const float fieldCentreY = (kTopWallY + kFloorY) / 2 - 0.1f;
    // The frame is 0.06 larger than the panel in both directions and drawn behind it, so a rim of
    // 0.03 shows on each side.
    auto* frame = e.CreateGameObject("PlayfieldFrame", root)->AddComponent<engine::ShapeRenderer>();
    frame->shape.kind = engine::ShapeKind::RoundedRectangle;
    frame->shape.size = {kWallInnerX * 2 + 0.16f, fieldHeight + 0.06f};
    frame->shape.cornerRadius = 0.18f;
    frame->color = palette::WithAlpha(palette::kPanelEdge, 0.35f);
    frame->sortingOrder = -13;
    frame->transform()->localPosition = {0, fieldCentreY, 0};
    auto* field = e.CreateGameObject("Playfield", root)->AddComponent<engine::ShapeRenderer>();
    field->shape.kind = engine::ShapeKind::RoundedRectangle;
    field->shape.size = {kWallInnerX * 2 + 0.1f, fieldHeight};
    field->shape.cornerRadius = 0.15f;
    field->color = palette::kPlayfield;
    field->sortingOrder = -12;
    field->transform()->localPosition = {0, fieldCentreY, 0};
    // The stripes are white at 2.5 % (6 of 255) over the field, given as the colour that makes:
    // opaque, they go out with the field in one run without blending, the same pixels.
    const engine::Color stripeColor = engine::Lerp(palette::kPlayfield, engine::Color::White(), 6.f / 255.f);
    // Every second column gets a stripe, starting at the lowest: a range of -3 to 3 would give -3,
    // -1, 1 and 3. Being 0.3 shorter than the panel, a stripe stops 0.15 short of either end.
    for (int column = kMinColumn; column <= kMaxColumn; column += 2) {
        auto* stripe = e.CreateGameObject("PlayfieldStripe", root)->AddComponent<engine::ShapeRenderer>();
        stripe->shape.size = {kCellPitch, fieldHeight - 0.3f};
        stripe->color = stripeColor;
        stripe->sortingOrder = -11;
        stripe->transform()->localPosition = {column * kCellPitch, fieldCentreY, 0};
    }
    const float dangerY = kFailBandTop;
    // Here x is a dash's left edge, and adding 0.08, half its length, gives the centre. Dashes of
    // 0.16 at steps of 0.3 leave gaps of 0.14.
    for (float x = -kWallInnerX + 0.1f; x < kWallInnerX; x += 0.3f) {
        auto* dash = e.CreateGameObject("DangerLine", root)->AddComponent<engine::ShapeRenderer>();
        dash->shape.kind = engine::ShapeKind::RoundedRectangle;
        dash->shape.size = {0.16f, 0.035f};
        dash->shape.cornerRadius = 0.017f;
        dash->color = palette::WithAlpha(palette::kDanger, 0.45f);
        dash->sortingOrder = -10;
        dash->transform()->localPosition = {x + 0.08f, dangerY, 0};
    }
    auto* floor = e.CreateGameObject("FloorLine", root)->AddComponent<engine::ShapeRenderer>();
    floor->shape.size = {kWallInnerX * 2, 0.035f};
    floor->color = palette::kFloorLine;
    floor->glow = 0.1f;
    floor->sortingOrder = -9;
    // A ball centred at kFloorY has its lowest point one radius below. The line's centre is 0.02
    // further down and its half height 0.0175, so the ball clears it by 0.0025.
    floor->transform()->localPosition = {0, kFloorY - kBallRadius - 0.02f, 0};
}

}  // namespace orbit::templates
