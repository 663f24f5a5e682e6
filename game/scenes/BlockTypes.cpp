// The block-type table: one row per block type of the level record. A new block type is its
// value in protocol/LevelDTO.h and a row here. One that behaves like no block so far also needs
// its controller class in game/gameplay; a special block takes it as SpecialBlock<ItsController>
// in its row, and needs a template of its own in BlockTemplates.cpp only for settings of its own.
#include <string>
#include <vector>

#include "game/gameplay/BrickController.h"
#include "game/look/Palette.h"
#include "game/scenes/BlockShapes.h"
#include "game/scenes/BlockTemplates.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/TemplateLooks.h"

namespace orbit::templates {

namespace {

// Collider outlines.
BlockOutline Box() {
    return {};
}
BlockOutline Circle(float radius) {
    BlockOutline o;
    o.kind = BlockOutline::Kind::Circle;
    o.radius = radius;
    return o;
}
BlockOutline Polygon(std::vector<engine::Vec2> points) {
    BlockOutline o;
    o.kind = BlockOutline::Kind::Polygon;
    o.points = std::move(points);
    return o;
}
BlockOutline TriangleOutline(int missingCorner) {
    return Polygon(Triangle(missingCorner));
}
BlockOutline RoundOutline(int corner) {
    return Polygon(RoundedCornerSquare(corner));
}
// The specials' small disc that balls pass through, with the tag a ball reacts to.
BlockOutline Trigger(std::string tag = {}) {
    BlockOutline o = Circle(0.35f);
    o.trigger = true;
    o.tag = std::move(tag);
    return o;
}

// Sprites.
constexpr float kRim = 0.1f;  // the coloured rim around each brick's lighter face

engine::ShapeSpec Shape(engine::ShapeKind kind, engine::Vec2 size = {1, 1}) {
    engine::ShapeSpec s;
    s.kind = kind;
    s.size = size;
    return s;
}
engine::ShapeSpec RoundedSquare(float side, float cornerRadius) {
    engine::ShapeSpec s = Shape(engine::ShapeKind::RoundedRectangle, {side, side});
    s.cornerRadius = cornerRadius;
    return s;
}
engine::ShapeSpec PolygonShape(std::vector<engine::Vec2> points) {
    engine::ShapeSpec s = Shape(engine::ShapeKind::Polygon);
    s.points = std::move(points);
    return s;
}
BlockSprite BrickSprite(std::string name, engine::ShapeSpec body, engine::ShapeSpec face) {
    return {std::move(name), std::move(body), std::move(face)};
}
BlockSprite SquareSprite() {
    return BrickSprite("BrickSquare", RoundedSquare(1, 0.12f), RoundedSquare(1 - 2 * kRim, 0.06f));
}
BlockSprite CircleSprite() {
    return BrickSprite("BrickCircle", Shape(engine::ShapeKind::Circle),
                       Shape(engine::ShapeKind::Circle, {1 - 2 * kRim, 1 - 2 * kRim}));
}
BlockSprite TriangleSprite(int missingCorner) {
    return BrickSprite("BrickTriangle" + std::to_string(missingCorner + 1),
                       PolygonShape(Triangle(missingCorner)),
                       PolygonShape(TriangleInset(missingCorner, kRim)));
}
BlockSprite RoundSprite(int corner) {
    return BrickSprite("BrickRound" + std::to_string(corner + 1), PolygonShape(RoundedCornerSquare(corner)),
                       PolygonShape(RoundedCornerSquareInset(corner, kRim)));
}
// A special's disc, in its tint.
BlockSprite Disc(std::string name) {
    return {std::move(name), Shape(engine::ShapeKind::Circle, {0.7f, 0.7f}), std::nullopt};
}

// Tints.
constexpr engine::Color kBrick = BrickController::kGreenColor;  // the band of the fewest hit points
constexpr engine::Color kBeam = kBeamColor;
constexpr engine::Color kRandom = palette::kRandomizer;

std::vector<BlockTypeRow> Rows() {
    using enum protocol::BlockType;
    using enum Beams;
    // clang-format off
    return {
        // type           outline                   sprite                   controller              symbol tint
        {Brick,           Box(),                    SquareSprite(),          BrickBlock,             "",     kBrick},
        {TriBrick1,       TriangleOutline(0),       TriangleSprite(0),       BrickBlock,             "",     kBrick},
        {TriBrick2,       TriangleOutline(1),       TriangleSprite(1),       BrickBlock,             "",     kBrick},
        {TriBrick3,       TriangleOutline(2),       TriangleSprite(2),       BrickBlock,             "",     kBrick},
        {TriBrick4,       TriangleOutline(3),       TriangleSprite(3),       BrickBlock,             "",     kBrick},
        {HorizontalLaser, Trigger(),                Disc("LaserHorizontal"), LaserBlock(Horizontal), "↔",    kBeam},
        {VerticalLaser,   Trigger(),                Disc("LaserVertical"),   LaserBlock(Vertical),   "↕",    kBeam},
        {FullLaser,       Trigger(),                Disc("LaserFull"),       LaserBlock(Both),       "✚",    kBeam},
        {Randomizer,      Trigger("RandomBooster"), Disc("Randomizer"),      RandomizerBlock,        "?",    kRandom},
        {CircleBrick1,    RoundOutline(0),          RoundSprite(0),          BrickBlock,             "",     kBrick},
        {CircleBrick2,    RoundOutline(1),          RoundSprite(1),          BrickBlock,             "",     kBrick},
        {CircleBrick3,    RoundOutline(2),          RoundSprite(2),          BrickBlock,             "",     kBrick},
        {CircleBrick4,    RoundOutline(3),          RoundSprite(3),          BrickBlock,             "",     kBrick},
        {FullCircleBrick, Circle(0.5f),             CircleSprite(),          BrickBlock,             "",     kBrick},
    };
    // clang-format on
}

}  // namespace

BlockTypeTable BlockTypes() {
    static const std::vector<BlockTypeRow> rows = Rows();
    return rows;
}

}  // namespace orbit::templates
