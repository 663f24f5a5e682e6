#include "game/scenes/BlockTemplates.h"

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LaserBlockController.h"
#include "game/gameplay/RandomBlockController.h"
#include "game/look/LookFollower.h"
#include "game/look/Palette.h"
#include "game/look/TextFitter.h"
#include "game/scenes/BlockShapes.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/TemplateLooks.h"

namespace orbit::templates {

namespace {

engine::Collider2D* AddCollider(engine::GameObject* go, const BlockOutline& outline) {
    engine::Collider2D* collider = nullptr;
    switch (outline.kind) {
        case BlockOutline::Kind::Box: {
            auto* box = go->AddComponent<engine::BoxCollider2D>();
            box->SetSize(outline.size);
            collider = box;
            break;
        }
        case BlockOutline::Kind::Circle: {
            auto* circle = go->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(outline.radius);
            collider = circle;
            break;
        }
        case BlockOutline::Kind::Polygon: {
            auto* polygon = go->AddComponent<engine::PolygonCollider2D>();
            polygon->SetPoints(outline.points);
            collider = polygon;
            break;
        }
    }
    if (outline.trigger) collider->SetIsTrigger(true);
    return collider;
}

// A decoration drawn with the same outline as its block (a shadow, a sheen).
engine::SpriteRenderer* Layer(engine::GameObject* block, const char* name, const std::string& sprite,
                              engine::Color color, int order, engine::Vec3 at = {0, 0, 0}) {
    engine::GameObject* go = engine::Engine::Current().CreateGameObject(name, block->transform());
    go->transform()->localPosition = at;
    return Sprite(go, sprite, color, order);
}

constexpr engine::Color kShadow{0, 0, 0, 0.3f};
constexpr float kSheenAlpha = 0.16f;
// Opaque: the rim is drawn once, as one outline around the glyphs.
constexpr engine::Color kNumberRim = engine::Color::FromBytes(16, 20, 40, 255);
// A brick's number: its height on a square, the widest its digits may spread, and the rim round
// its glyphs; its box (digits about 0.7 of the height wide and 0.75 tall, plus the rim on every
// side) must fit the face.
constexpr float kNumberSize = 0.4f / layout::kBrickScale;
constexpr float kNumberRimWidth = 0.09f;
constexpr float kNumberWidth = 0.72f;
constexpr NumberBox kNumberBox{TextFitter::kAdvance, 0.75f, kNumberRimWidth};

// Each brick shape's spot for its number, worked out once (a fine search over the face).
LabelSpot LabelSpotOf(const BlockTypeRow& row) {
    static const std::map<std::string, LabelSpot> spots = [] {
        std::map<std::string, LabelSpot> out;
        for (const BlockTypeRow& r : BlockTypes())
            if (r.sprite.face)
                out[r.sprite.name] = LabelSpotFor(r.sprite.body, *r.sprite.face, kNumberBox, kNumberSize);
        return out;
    }();
    if (auto it = spots.find(row.sprite.name); it != spots.end()) return it->second;
    // A brick without a lighter face: its number fitted to the whole shape.
    return LabelSpotFor(row.sprite.body, row.sprite.body, kNumberBox, kNumberSize);
}

}  // namespace

engine::GameObject* NewBlock(const BlockTypeRow& row, engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::Engine::Current().CreateGameObject(name, parent);
    go->layer = GameplayLayers().block;
    go->transform()->localScale = {layout::kBrickScale, layout::kBrickScale, 1};
    if (!row.outline.tag.empty()) go->tag = row.outline.tag;
    AddCollider(go, row.outline);
    return go;
}

engine::SpriteRenderer* DrawSpecial(const BlockTypeRow& row, engine::GameObject* go) {
    engine::SpriteRenderer* sprite = Sprite(go, row.sprite.name, row.tint, 1);
    auto* follow = go->AddComponent<LookFollower>();
    follow->Source = sprite;
    follow->HideAboveY = layout::kHiddenAboveY;  // no glow spilling down from above the board
    engine::GameObject* glowObject =
        engine::Engine::Current().CreateGameObject("SpecialGlow", go->transform());
    auto* glow = glowObject->AddComponent<engine::ShapeRenderer>();
    glow->shape.kind = engine::ShapeKind::Circle;
    glow->shape.size = {0.7f, 0.7f};
    glow->color = row.tint;
    glow->glow = 0.3f;
    glow->glowOnly = true;
    glow->sortingOrder = 0;
    follow->Follow(glow, &glow->color, 0.8f);
    engine::SpriteRenderer* core = Layer(go, "SpecialCore", "SpecialCore", palette::kBackgroundDeep, 2);
    follow->Follow(core, &core->color, 0.85f);
    engine::GameObject* symbolObject =
        engine::Engine::Current().CreateGameObject("SpecialSymbol", go->transform());
    auto* text = symbolObject->AddComponent<engine::TextMesh>();
    text->text = row.symbol;
    text->size = 0.5f;
    text->color = row.tint;
    text->sortingOrder = 3;
    follow->Follow(text, &text->color, 1.f);
    return sprite;
}

BlockController* BrickBlock(const BlockTypeRow& row, engine::Transform* parent) {
    engine::GameObject* go = NewBlock(row, parent, "Brick");
    auto* brick = go->AddComponent<BrickController>();
    const std::string& sprite = row.sprite.name;
    Layer(go, "BrickShadow", sprite, kShadow, 0, {0.05f, -0.09f, 0});
    brick->MeshRenderer = Sprite(go, sprite, row.tint, 1);
    brick->SpriteRenderer = brick->MeshRenderer;
    // The face, the hit flash and the number squash together on a hit; the collider and the
    // band-coloured body stay as they are.
    engine::GameObject* look = engine::Engine::Current().CreateGameObject("BrickLook", go->transform());
    brick->HitSquash = look->transform();
    Layer(look, "BrickFace", sprite + "Inset", engine::Color(1, 1, 1, kSheenAlpha), 2);
    brick->HitFlash = Layer(look, "BrickFlash", sprite, engine::Color(1, 1, 1, 0), 2);
    engine::GameObject* label = engine::Engine::Current().CreateGameObject("HealthText", look->transform());
    // The number stands at the middle the eye sees (by a triangle's or quarter disc's centroid,
    // where its face is widest), as big as its box (digits, height and rim) fits inside the face.
    const LabelSpot spot = LabelSpotOf(row);
    label->transform()->localPosition = {spot.centre.x, spot.centre.y, 0};
    auto* text = label->AddComponent<engine::TextMesh>();
    text->size = spot.sizes[0];
    text->sortingOrder = 3;
    // A dark rim keeps the white number readable on every band, the light green one too.
    text->outlineColor = kNumberRim;
    text->outlineWidth = kNumberRimWidth;
    // Long numbers shrink to stay inside the brick's face.
    auto* fit = label->AddComponent<TextFitter>();
    fit->Text = text;
    fit->BaseSize = kNumberSize;
    fit->MaxWidth = kNumberWidth;
    fit->Sizes.assign(spot.sizes, spot.sizes + kLabelLengths);
    brick->HeathText = text;
    return brick;
}

BlockFactory LaserBlock(Beams beams) {
    return [beams](const BlockTypeRow& row, engine::Transform* parent) -> BlockController* {
        engine::GameObject* go = NewBlock(row, parent, "Special");
        auto* laser = go->AddComponent<LaserBlockController>();
        laser->Vertical = beams != Beams::Horizontal;
        laser->Horizontal = beams != Beams::Vertical;
        laser->SpriteRenderer = DrawSpecial(row, go);
        return laser;
    };
}

BlockController* RandomizerBlock(const BlockTypeRow& row, engine::Transform* parent) {
    return SpecialBlock<RandomBlockController>(row, parent);
}

}  // namespace orbit::templates
