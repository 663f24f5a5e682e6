/*
 * Builds the gameplay board's objects in code: blocks, balls, aim dots, beams, explosions and the
 * arena. Most functions return a template, a lambda that creates nothing until it is called with a
 * parent. Blocks, balls and dots draw sprites by name, and DefineGameplaySprites supplies those
 * names, so both sides must keep the same strings. The outline helpers work in a unit square and
 * feed both the sprites and the polygon colliders. Layer numbers come from GameplayLayers, and
 * ConfigurePhysics decides which of those layers can meet.
 */
#include "game/gameplay/GameplayTemplates.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/Laser.h"
#include "game/gameplay/LaserBlockController.h"
#include "game/gameplay/ParticleSpawner.h"
#include "game/gameplay/RandomBlockController.h"
#include "game/look/LookFollower.h"
#include "game/look/Palette.h"
#include "game/look/TextFitter.h"

namespace orbit::templates {

namespace {

constexpr float kPi = 3.14159265358979f;
// Lasers and their beams share one colour.
constexpr engine::Color kBeamColor = engine::Color::FromBytes(90, 225, 255);

// The rounded bricks: a quarter disc of radius 1 centred on the corner opposite `corner`, which
// is the unit square with that corner rounded off. corner: 0 top-right, 1 top-left,
// 2 bottom-left, 3 bottom-right.
std::vector<engine::Vec2> RoundedCornerSquare(int corner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    // Adding 2 modulo 4 gives the diagonally opposite corner. For corner 0 the centre is (-0.5,
    // -0.5) and the arc runs from 0° to 90°, that is from (0.5, -0.5) to (-0.5, 0.5). For corner 1
    // it runs from 90° to 180° about (0.5, -0.5).
    const engine::Vec2 centre = corners[(corner + 2) % 4];
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    // Both ends are included, so 10 segments give 11 arc points, and the outline has 12 with the
    // centre. The straight sides come from joining the centre to the two ends of the arc.
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + std::cos(a), centre.y + std::sin(a)});
    }
    return pts;
}

std::vector<engine::Vec2> Triangle(int missingCorner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    std::vector<engine::Vec2> pts;
    // The remaining corners keep their counter-clockwise order, and the right angle falls opposite
    // the missing one. Leaving out corner 0 gives (-0.5, 0.5), (-0.5, -0.5), (0.5, -0.5).
    for (int i = 0; i < 4; ++i)
        if (i != missingCorner) pts.push_back(corners[i]);
    return pts;
}

// The same outlines moved inwards by `d` (a lighter face inside each brick's coloured rim).
std::vector<engine::Vec2> TriangleInset(int missingCorner, float d) {
    // A right triangle with unit legs: its incircle has radius (2 - √2) / 2, centred that far from
    // both legs; scaling about that centre moves every edge in by the same amount.
    const float r = (2.f - std::sqrt(2.f)) / 2.f;
    // Scaling changes the centre's distance to each edge from r to r - d. With d = 0.1, r is about
    // 0.293 and k about 0.659. d must stay below r: at r the triangle shrinks to a point, and
    // beyond it the outline flips over.
    const float k = (r - d) / r;
    const std::vector<engine::Vec2> pts = Triangle(missingCorner);
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 rightAngle = corners[(missingCorner + 2) % 4];  // opposite the missing corner
    // Signs that point from the right angle into the triangle, so one formula serves all four
    // orientations. For missing corner 0 the right angle is (-0.5, -0.5), inward is (1, 1) and the
    // centre lands near (-0.207, -0.207). With d = 0.1 the right-angle corner then moves to (-0.4,
    // -0.4).
    const engine::Vec2 inward{rightAngle.x < 0 ? 1.f : -1.f, rightAngle.y < 0 ? 1.f : -1.f};
    const engine::Vec2 centre{rightAngle.x + inward.x * r, rightAngle.y + inward.y * r};
    std::vector<engine::Vec2> out;
    for (const engine::Vec2& p : pts)
        out.push_back({centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k});
    return out;
}

std::vector<engine::Vec2> RoundedCornerSquareInset(int corner, float d) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 c = corners[(corner + 2) % 4];
    // Moving the centre by d along both axes brings each straight side in by d, since both sides
    // start from it.
    const engine::Vec2 centre{c.x + (c.x < 0 ? d : -d), c.y + (c.y < 0 ? d : -d)};
    // The centre has moved d * √2 along the diagonal towards the arc, so the radius gives up that
    // much and another d to leave a rim of d there. With d = 0.1 it is about 0.759. The two arcs
    // are not concentric, so the rim widens to about 0.136 at the arc's ends. The radius is
    // positive only while d is below about 0.414.
    const float radius = 1.f - d * (1.f + std::sqrt(2.f));
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return pts;
}

engine::GameObject* BlockObject(engine::Transform* parent, const char* name, int layer) {
    engine::GameObject* go = engine::Engine::Current().CreateGameObject(name, parent);
    go->layer = layer;
    // The scale sits on the block itself, so colliders, sprites and children added afterwards are
    // laid out in unit-square coordinates and shrink or grow together.
    go->transform()->localScale = {layout::kBrickScale, layout::kBrickScale, 1};
    return go;
}

engine::SpriteRenderer* Sprite(engine::GameObject* go, const std::string& sprite, engine::Color color,
                               int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A decoration drawn with the same outline as its block (a shadow, a sheen).
engine::SpriteRenderer* Layer(engine::GameObject* block, const char* name, const std::string& sprite,
                              engine::Color color, int order, engine::Vec3 at = {0, 0, 0}) {
    // Being a child, the decoration moves with its block, and `at` is measured in the block's
    // unscaled units.
    engine::GameObject* go = engine::Engine::Current().CreateGameObject(name, block->transform());
    go->transform()->localPosition = at;
    return Sprite(go, sprite, color, order);
}

constexpr engine::Color kShadow{0, 0, 0, 0.3f};
constexpr float kSheenAlpha = 0.16f;

// A brick of the given outline: the collider, a soft shadow, the coloured body with a lighter
// face inside its rim, and the number on it.
BlockTemplate BrickTemplate(protocol::BlockType type, const std::string& sprite,
                            std::function<void(engine::GameObject*)> collider) {
    // Captured by value, because the template runs after this call has returned and its arguments
    // are gone.
    return [type, sprite, collider](engine::Transform* parent) -> BlockController* {
        engine::GameObject* go = BlockObject(parent, "Brick", GameplayLayers().block);
        collider(go);
        auto* brick = go->AddComponent<BrickController>();
        brick->BlockType = type;
        // Within a brick the drawing order is shadow 0, body 1, face 2, number 3. The offset
        // shifts the shadow right and down so that it shows past the body.
        Layer(go, "BrickShadow", sprite, kShadow, 0, {0.05f, -0.09f, 0});
        brick->MeshRenderer = Sprite(go, sprite, BrickController::kGreenColor, 1);
        // Both fields point at the one body renderer, so a colour set through either shows on the
        // same sprite.
        brick->SpriteRenderer = brick->MeshRenderer;
        // The face's sprite is found by adding "Inset" to the body's name, so a new brick outline
        // has to define both sprites.
        Layer(go, "BrickFace", sprite + "Inset", engine::Color(1, 1, 1, kSheenAlpha), 2);
        engine::GameObject* label = engine::Engine::Current().CreateGameObject("HealthText", go->transform());
        label->transform()->localPosition = {0, 0, 0};
        auto* text = label->AddComponent<engine::TextMesh>();
        // Dividing by the brick scale cancels the scale inherited from the block. At a scale of
        // 0.5 the local size would be 0.8, which is 0.4 again on the board.
        text->size = 0.4f / layout::kBrickScale;
        text->sortingOrder = 3;
        // Long numbers shrink to stay inside the brick's face.
        auto* fit = label->AddComponent<TextFitter>();
        fit->Text = text;
        // Copied after the size is set; taken earlier, the fitter would start from the text's
        // default size.
        fit->BaseSize = text->size;
        fit->MaxWidth = 0.84f;
        brick->HeathText = text;
        return brick;
    };
}

// A special block: a glowing disc with its symbol (arrows for the lasers, a question mark for
// the randomizer); the symbol and the glow fade with the disc when the block goes.
BlockTemplate SpecialTemplate(protocol::BlockType type) {
    return [type](engine::Transform* parent) -> BlockController* {
        engine::GameObject* go = BlockObject(parent, "Special", GameplayLayers().block);
        BlockController* block = nullptr;
        engine::SpriteRenderer* sprite = nullptr;
        const char* symbol = "?";
        engine::Color tint = palette::kRandomizer;
        // Types other than Randomizer all take the laser branch, so this template expects the
        // randomizer or one of the three lasers.
        if (type == protocol::BlockType::Randomizer) {
            go->tag = "RandomBooster";
            auto* c = go->AddComponent<engine::CircleCollider2D>();
            // A radius of 0.35 matches the disc sprite, which is defined 0.7 across. As a trigger
            // it reports the overlap but lets the ball pass instead of bouncing it.
            c->SetRadius(0.35f);
            c->SetIsTrigger(true);
            auto* r = go->AddComponent<RandomBlockController>();
            sprite = Sprite(go, "Randomizer", tint, 1);
            r->SpriteRenderer = sprite;
            block = r;
        } else {
            auto* c = go->AddComponent<engine::CircleCollider2D>();
            c->SetRadius(0.35f);
            c->SetIsTrigger(true);
            auto* l = go->AddComponent<LaserBlockController>();
            // FullLaser sets both flags, while the other two lasers set one each.
            l->Vertical = type == protocol::BlockType::VerticalLaser || type == protocol::BlockType::FullLaser;
            l->Horizontal = type == protocol::BlockType::HorizontalLaser || type == protocol::BlockType::FullLaser;
            const char* name = type == protocol::BlockType::FullLaser       ? "LaserFull"
                               : type == protocol::BlockType::VerticalLaser ? "LaserVertical"
                                                                    : "LaserHorizontal";
            symbol = type == protocol::BlockType::FullLaser ? "✚" : type == protocol::BlockType::VerticalLaser ? "↕" : "↔";
            tint = kBeamColor;
            sprite = Sprite(go, name, tint, 1);
            l->SpriteRenderer = sprite;
            block = l;
        }
        block->BlockType = type;

        auto* follow = go->AddComponent<LookFollower>();
        // The disc is the one the others follow. The follower is given pointers to the colour
        // fields of the glow, core and symbol, so those renderers must live as long as it does; as
        // children of the same block, they go with it.
        follow->Source = sprite;
        follow->HideAboveY = layout::kHiddenAboveY;  // no glow spilling down from above the board
        engine::GameObject* glowObject =
            engine::Engine::Current().CreateGameObject("SpecialGlow", go->transform());
        auto* glow = glowObject->AddComponent<engine::ShapeRenderer>();
        glow->shape.kind = engine::ShapeKind::Circle;
        glow->shape.size = {0.7f, 0.7f};
        glow->color = tint;
        glow->glow = 0.3f;
        glow->glowOnly = true;
        glow->sortingOrder = 0;
        follow->Follow(glow, &glow->color, 0.8f);
        // Drawing order here is glow 0, disc 1, core 2, symbol 3. The dark core is 0.54 across on
        // a 0.7 disc, which leaves a tinted ring 0.08 wide around the symbol.
        engine::SpriteRenderer* core = Layer(go, "SpecialCore", "SpecialCore", palette::kBackgroundDeep, 2);
        follow->Follow(core, &core->color, 0.85f);
        engine::GameObject* symbolObject =
            engine::Engine::Current().CreateGameObject("SpecialSymbol", go->transform());
        auto* text = symbolObject->AddComponent<engine::TextMesh>();
        text->text = symbol;
        // Unlike the brick's number, this size is not divided by the brick scale, so the symbol
        // scales with its disc.
        text->size = 0.5f;
        text->color = tint;
        text->sortingOrder = 3;
        follow->Follow(text, &text->color, 1.f);
        return block;
    };
}

}  // namespace

const Layers& GameplayLayers() {
    // A function-local static runs the lambda once, on the first call, so the names are set before
    // a caller gets the numbers. The returned values follow the field order of Layers: wall, ball,
    // block, band, beam.
    static const Layers layers = [] {
        engine::LayerMask::SetLayerName(8, "Wall");
        engine::LayerMask::SetLayerName(9, "Ball");
        engine::LayerMask::SetLayerName(10, "Block");
        engine::LayerMask::SetLayerName(11, "Band");
        engine::LayerMask::SetLayerName(12, "Beam");
        return Layers{8, 9, 10, 11, 12};
    }();
    return layers;
}

void ConfigurePhysics(engine::Engine& e) {
    const Layers& l = GameplayLayers();
    auto& physics = e.Extension<engine::PhysicsWorld>();
    // Without gravity a ball flies in a straight line between bounces.
    physics.SetGravity({0, 0});
    // Between different named layers, four pairs still meet after these calls: balls with walls,
    // balls with blocks, blocks with bands and blocks with beams. So balls cross the bands and
    // beams freely, and blocks can sit side by side or against a wall without contacts. The
    // "Bottom" wall is on layer 0, which no call here mentions.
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

void DefineGameplaySprites(engine::Engine& e) {
    auto& sprites = e.Extension<engine::SpriteLibrary>();
    engine::ShapeSpec square;
    square.kind = engine::ShapeKind::RoundedRectangle;
    square.cornerRadius = 0.12f;
    sprites.Define("BrickSquare", square);
    constexpr float kRim = 0.1f;  // the coloured rim around each brick's lighter face
    engine::ShapeSpec squareInset = square;
    // The rim comes off both sides, so 1 - 2 * 0.1 leaves a face 0.8 wide, centred on the brick.
    squareInset.size = {1 - 2 * kRim, 1 - 2 * kRim};
    squareInset.cornerRadius = 0.06f;
    sprites.Define("BrickSquareInset", squareInset);
    for (int i = 0; i < 4; ++i) {
        engine::ShapeSpec tri;
        tri.kind = engine::ShapeKind::Polygon;
        tri.points = Triangle(i);
        // Names count from 1 while corners count from 0, so BrickTriangle1 is the one without
        // corner 0, the top right. BlockPrefabs builds the same names from the same index, so the
        // two loops must change together.
        sprites.Define("BrickTriangle" + std::to_string(i + 1), tri);
        tri.points = TriangleInset(i, kRim);
        sprites.Define("BrickTriangle" + std::to_string(i + 1) + "Inset", tri);
        engine::ShapeSpec round;
        round.kind = engine::ShapeKind::Polygon;
        round.points = RoundedCornerSquare(i);
        sprites.Define("BrickRound" + std::to_string(i + 1), round);
        round.points = RoundedCornerSquareInset(i, kRim);
        sprites.Define("BrickRound" + std::to_string(i + 1) + "Inset", round);
    }
    engine::ShapeSpec circle;
    circle.kind = engine::ShapeKind::Circle;
    sprites.Define("BrickCircle", circle);
    engine::ShapeSpec circleInset = circle;
    circleInset.size = {1 - 2 * kRim, 1 - 2 * kRim};
    sprites.Define("BrickCircleInset", circleInset);
    engine::ShapeSpec core;
    core.kind = engine::ShapeKind::Circle;
    core.size = {0.54f, 0.54f};
    sprites.Define("SpecialCore", core);
    // The randomizer and the three lasers share this disc under separate names; the symbol drawn
    // on top tells them apart. Its 0.7 size has to agree with the trigger radius and the glow in
    // SpecialTemplate.
    engine::ShapeSpec small;
    small.kind = engine::ShapeKind::Circle;
    small.size = {0.7f, 0.7f};
    sprites.Define("Randomizer", small);
    sprites.Define("LaserFull", small);
    sprites.Define("LaserVertical", small);
    sprites.Define("LaserHorizontal", small);
    // No size is given here because the users of this sprite, the balls and the aim dots, set
    // their own on the renderer.
    engine::ShapeSpec ball;
    ball.kind = engine::ShapeKind::Circle;
    sprites.Define("Ball", ball);
}

// Gives 14 entries: the square, four triangles, four rounded bricks, the full circle and four
// specials. The sprites they name must be defined in the sprite library for the blocks to be
// drawn.
std::vector<BlockPrefab> BlockPrefabs() {
    std::vector<BlockPrefab> out;
    out.push_back(
        {protocol::BlockType::Brick, BrickTemplate(protocol::BlockType::Brick, "BrickSquare", [](engine::GameObject* go) {
             go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
         })});
    const protocol::BlockType tris[4] = {protocol::BlockType::TriBrick1, protocol::BlockType::TriBrick2, protocol::BlockType::TriBrick3,
                                 protocol::BlockType::TriBrick4};
    const protocol::BlockType rounds[4] = {protocol::BlockType::CircleBrick1, protocol::BlockType::CircleBrick2,
                                   protocol::BlockType::CircleBrick3, protocol::BlockType::CircleBrick4};
    for (int i = 0; i < 4; ++i) {
        out.push_back(
            {tris[i],
             BrickTemplate(tris[i], "BrickTriangle" + std::to_string(i + 1), [i](engine::GameObject* go) {
                 // The index is captured by value, since this runs long after the loop has ended.
                 // The points come from the same function as the sprite's outline, so a ball
                 // bounces off the edge that is drawn. With i = 0, TriBrick1 gets the triangle
                 // without its top-right corner.
                 go->AddComponent<engine::PolygonCollider2D>()->SetPoints(Triangle(i));
             })});
        out.push_back(
            {rounds[i],
             BrickTemplate(rounds[i], "BrickRound" + std::to_string(i + 1), [i](engine::GameObject* go) {
                 // As with the triangles, collider and sprite share one outline. The arc is 10
                 // straight segments in both, so the bounce angle changes in small steps along it.
                 go->AddComponent<engine::PolygonCollider2D>()->SetPoints(RoundedCornerSquare(i));
             })});
    }
    out.push_back({protocol::BlockType::FullCircleBrick,
                   BrickTemplate(protocol::BlockType::FullCircleBrick, "BrickCircle", [](engine::GameObject* go) {
                       go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
                   })});
    for (auto t : {protocol::BlockType::HorizontalLaser, protocol::BlockType::VerticalLaser, protocol::BlockType::FullLaser,
                   protocol::BlockType::Randomizer})
        out.push_back({t, SpecialTemplate(t)});
    return out;
}

namespace {
BallTemplate BallOf(int power, float radius, engine::Color color) {
    return [power, radius, color](engine::Transform* parent) -> BallController* {
        engine::GameObject* go =
            engine::Engine::Current().CreateGameObject(power > 1 ? "BigBall" : "Ball", parent);
        go->tag = "Ball";
        go->layer = GameplayLayers().ball;
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        // Bullet mode turns on continuous collision, so a fast ball cannot jump past a thin edge
        // between two physics steps.
        body->SetBullet(true);
        body->SetFreezeRotation(true);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        auto* c = go->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        // No friction and full bounciness let a ball keep its speed through a bounce, as the zero
        // drag does in flight. The zero threshold makes slow or grazing hits bounce too, where
        // they would otherwise lose their speed into the wall.
        engine::PhysicsMaterial2D m;
        m.friction = 0;
        m.bounciness = 1;
        m.restitutionThreshold = 0;
        c->SetMaterial(m);
        auto* ball = go->AddComponent<BallController>();
        ball->BallPower = power;
        auto* look = Sprite(go, "Ball", color, 5);
        // The sprite takes the collider's diameter, so the ball hits where it is seen. A radius of
        // 0.15 gives a disc 0.3 across and a glow of 0.195.
        look->size = {radius * 2, radius * 2};
        ball->MeshRenderer = look;
        // A soft light around the ball, hidden with it while it rests.
        auto* glow = engine::Engine::Current()
                         .CreateGameObject("BallGlow", go->transform())
                         ->AddComponent<engine::ShapeRenderer>();
        glow->shape.kind = engine::ShapeKind::Circle;
        glow->shape.size = {radius * 2, radius * 2};
        glow->color = color;
        glow->glow = radius * 1.3f;
        glow->glowOnly = true;
        // One below the ball's 5, so the light stays behind the disc.
        glow->sortingOrder = 4;
        auto* follow = go->AddComponent<LookFollower>();
        follow->Source = look;
        follow->Follow(glow, &glow->color, 0.9f);
        return ball;
    };
}
}  // namespace

BallTemplate SmallBall() {
    return BallOf(1, layout::kBallRadius, engine::Color::White());
}
BallTemplate BigBall() {
    // Power 100 against the small ball's 1. Any power above 1 also makes BallOf name the object
    // "BigBall", while the tag stays "Ball" for both.
    return BallOf(100, 0.15f, engine::Color::FromBytes(255, 196, 40));
}

PooledTemplate AimDot() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("AimDot", parent);
        // Borrows the ball's sprite. With no collider or body a dot cannot disturb the balls, and
        // order 4 keeps it under them.
        auto* dot = Sprite(go, "Ball", engine::Color(1, 1, 1, 0.85f), 4);
        dot->size = {0.1f, 0.1f};
        return go;
    };
}

PooledTemplate LaserBeam() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("LaserBeam", parent);
        go->tag = "Laser";
        go->layer = GameplayLayers().beam;
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        // Kinematic, so forces and contacts do not move the beam. Together with the trigger below
        // it detects overlaps without pushing anything, and of the named layers only blocks can
        // meet it.
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* c = go->AddComponent<engine::BoxCollider2D>();
        c->SetSize({0.12f, 20.f});  // a vertical beam across the board; rotated 90° for horizontal
        c->SetIsTrigger(true);
        auto* laser = go->AddComponent<Laser>();
        laser->Rigidbody2D = body;
        auto* look = go->AddComponent<engine::ShapeRenderer>();
        // As long as the collider but slightly narrower, 0.1 against 0.12, so the beam reaches a
        // little past its drawn body before the flare and glow are counted.
        look->shape.size = {0.1f, 20.f};
        look->color = kBeamColor;
        look->glow = 0.12f;
        look->glowStrength = 0.7f;
        look->sortingOrder = 6;
        auto* core = engine::Engine::Current()
                         .CreateGameObject("LaserCore", go->transform())
                         ->AddComponent<engine::ShapeRenderer>();
        core->shape.size = {0.035f, 20.f};
        core->color = engine::Color::White();
        core->sortingOrder = 7;
        auto* animator = go->AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.duration = 0.2f;
        // As t goes from 0 to 1 the white core fades evenly while the coloured body holds on
        // longer: at t = 0.5 their alphas are 0.5 and 0.75. The body's width goes from 0.16 down
        // to 0.1. Only the drawing changes, not the collider. The captured pointers belong to this
        // object and its child, so they last as long as the animator.
        clip.apply = [look, core](engine::GameObject&, float t) {
            look->color.a = 1.f - t * t;
            core->color.a = 1.f - t;
            // The beam flares at the shot and thins as it fades.
            look->shape.size.x = 0.1f + 0.06f * (1.f - t);
        };
        // This only registers the state; code that plays it has to use the same name.
        animator->AddState("LaserAnimation", clip);
        laser->Animator = animator;
        return go;
    };
}

// Out of line: GCC's uninitialised-value check trips over the particle system's default colour
// list when several are made inline in one function.
namespace {
[[gnu::noinline]] engine::ParticleSystem* AddParticles(engine::GameObject* go) {
    return go->AddComponent<engine::ParticleSystem>();
}
}  // namespace

PooledTemplate ExplosionEffect(PooledObject colour) {
    // Settled when the template is made, not on each explosion. Any value other than red and
    // purple gives green, so another colour would need its own case here.
    const engine::Color c = colour == PooledObject::RedExplodeParticle      ? BrickController::kRedColor
                            : colour == PooledObject::PurpleExplodeParticle ? BrickController::kPurpleColor
                                                                            : BrickController::kGreenColor;
    return [c](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("Explosion", parent);
        // Chunks in the brick's colour that fly out and fall...
        auto* particles = AddParticles(go);
        particles->burstCount = 18;
        particles->colors = {c, c, engine::Color(1, 1, 1, 1)};
        particles->startSpeedMin = 1.5f;
        particles->startSpeedMax = 4.5f;
        particles->lifetimeMin = 0.35f;
        particles->lifetimeMax = 0.7f;
        particles->startSize = 0.13f;
        particles->gravity = 4.f;
        particles->drag = 1.2f;
        particles->glow = 0.06f;
        particles->sortingOrder = 7;
        // ...white sparks that streak away...
        engine::GameObject* sparksObject =
            engine::Engine::Current().CreateGameObject("Sparks", go->transform());
        auto* sparks = AddParticles(sparksObject);
        sparks->burstCount = 10;
        sparks->particleShape = engine::ParticleShape::Circle;
        sparks->colors = {engine::Color::White()};
        sparks->startSpeedMin = 3.f;
        sparks->startSpeedMax = 6.f;
        sparks->lifetimeMin = 0.2f;
        sparks->lifetimeMax = 0.4f;
        sparks->startSize = 0.06f;
        sparks->drag = 2.f;
        sparks->glow = 0.08f;
        sparks->sortingOrder = 8;
        // ...and a flash that swells and fades where the brick was.
        engine::GameObject* flashObject =
            engine::Engine::Current().CreateGameObject("Flash", go->transform());
        auto* flash = AddParticles(flashObject);
        flash->burstCount = 1;
        flash->particleShape = engine::ParticleShape::Circle;
        flash->colors = {engine::Color(c.r, c.g, c.b, 0.55f)};
        // With no speed the single particle stays where the brick was. It grows from 0.45 to 0.45
        // * 2.2 = 0.99 within 0.2 seconds, drawn at order 6 under the chunks at 7 and the sparks
        // at 8.
        flash->startSpeedMin = flash->startSpeedMax = 0;
        flash->lifetimeMin = flash->lifetimeMax = 0.2f;
        flash->startSize = 0.45f;
        flash->endSizeFactor = 2.2f;
        flash->glow = 0.2f;
        flash->sortingOrder = 6;
        auto* spawner = go->AddComponent<ParticleSpawner>();
        // The spawner is given the chunks alone. They can last up to 0.7 seconds, against 0.4 for
        // the sparks and 0.2 for the flash, so keep them the longest if these times change.
        spawner->ParticleSystem = particles;
        return go;
    };
}

namespace {
using namespace layout;
engine::GameObject* Wall(engine::Engine& e, engine::Transform* parent, const char* name, engine::Vec2 centre,
                         engine::Vec2 size, int layer, const char* tag = "Untagged") {
    engine::GameObject* go = e.CreateGameObject(name, parent);
    go->layer = layer;
    go->tag = tag;
    go->transform()->localPosition = {centre.x, centre.y, 0};
    // There is no rigidbody, so the box is a fixed, solid obstacle. Centre and size describe the
    // whole box, which leaves it to the caller to place the inner face.
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

engine::GameObject* Band(engine::Engine& e, engine::Transform* parent, const char* tag, float bottom,
                         float top) {
    engine::GameObject* go = e.CreateGameObject(tag, parent);
    go->tag = tag;
    go->layer = GameplayLayers().band;
    // Turns the two edges into a centre and a height: edges at 1 and 3 give centre 2 and height 2.
    // The top must lie above the bottom, or the height is not positive.
    go->transform()->localPosition = {0, (bottom + top) / 2, 0};
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize({kWallInnerX * 2, top - bottom});
    c->SetIsTrigger(true);
    return go;
}

}  // namespace

void BuildArena(engine::Engine& e, engine::Transform* root) {
    using namespace layout;
    const int wall = GameplayLayers().wall;
    const float wallHeight = 14.f;
    // Each wall's centre is pushed out by half its thickness, so its inner face lies exactly on
    // the playfield's edge. With kWallInnerX at 3 and a thickness of 1, the left wall would be
    // centred at -3.5 and end at -3.
    Wall(e, root, "LeftWall", {-kWallInnerX - kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    Wall(e, root, "RightWall", {kWallInnerX + kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    // The width adds a thickness on both sides, so this wall reaches over the side walls and
    // leaves no gap in the corners.
    Wall(e, root, "TopWall", {0, kTopWallY + kWallThickness / 2},
         {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness}, wall);
    // The floor's top face lies at kFloorTopY. It takes layer 0 instead of the wall layer, so the
    // rules set for walls do not apply to it, and it has its own tag to be told apart by.
    Wall(e, root, "Bottom", {0, kFloorTopY - kWallThickness / 2},
         {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness}, 0, "Bottom");
    Band(e, root, "WarningArea", kWarningBandBottom, kWarningBandTop);
    Band(e, root, "FailArea", kFailBandBottom, kFailBandTop);

    // The look of the arena: a frame, the playfield panel with faint column stripes, the dashed
    // line a brick must not cross, and the glowing floor.
    const float fieldHeight = kTopWallY - kFloorY + 0.4f;
    const float fieldCentreY = (kTopWallY + kFloorY) / 2 - 0.1f;
    auto* frame = e.CreateGameObject("PlayfieldFrame", root)->AddComponent<engine::ShapeRenderer>();
    frame->shape.kind = engine::ShapeKind::RoundedRectangle;
    // The frame is 0.06 larger than the panel in both directions and drawn one order below it, so
    // 0.03 of it shows on each side as an edge.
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
    // Stepping by two tints every other column, starting with kMinColumn. Each stripe is one cell
    // wide, centred on its column, and stops 0.15 short of the panel at both ends.
    for (int column = kMinColumn; column <= kMaxColumn; column += 2) {
        auto* stripe = e.CreateGameObject("PlayfieldStripe", root)->AddComponent<engine::ShapeRenderer>();
        stripe->shape.size = {kCellPitch, fieldHeight - 0.3f};
        stripe->color = engine::Color(1, 1, 1, 0.025f);
        stripe->sortingOrder = -11;
        stripe->transform()->localPosition = {column * kCellPitch, fieldCentreY, 0};
    }
    const float dangerY = kFailBandTop;
    // x is the left end of a dash, so its centre is 0.08 further on, half of its 0.16 length. A
    // step of 0.3 leaves gaps of 0.14. The line follows the top of the fail band, so it moves with
    // that constant.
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
    // A ball centred at kFloorY reaches down by its radius. The line is 0.035 thick and centred
    // 0.02 lower still, so its top edge lies 0.0025 under the ball. It has no collider; the
    // "Bottom" wall is the solid floor.
    floor->transform()->localPosition = {0, kFloorY - kBallRadius - 0.02f, 0};
}

}  // namespace orbit::templates
