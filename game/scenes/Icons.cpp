/*
 * Builds small UI drawings by stacking discs, rounded boxes and glyphs under a parent. The shapes
 * rely on creation order: a sibling made later covers an earlier one, so rings are a disc with a
 * smaller disc in the background's colour on top, and outlines are a larger copy placed
 * underneath. Offsets and sizes are fractions of the one size passed in, so an icon keeps its
 * proportions at any scale. The round button joins these parts with a click handler and a caller's
 * own icon.
 */
#include "game/scenes/Icons.h"

#include "game/look/Palette.h"
#include "game/scenes/UiBuilders.h"

namespace orbit::ui {

// Scales the channels towards zero and keeps alpha: 0.4 darkened by 0.35 becomes 0.26.
engine::Color Darker(engine::Color c, float amount) {
    const float k = 1.f - amount;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

engine::Image* MakeDisc(engine::Engine& e, const std::string& name, engine::Transform* parent, float diameter,
                        engine::Color color, engine::Vec2 at) {
    engine::Image* disc = MakeImage(e, name, parent, {diameter, diameter}, color, at);
    // A corner radius of half the side rounds the square into a circle.
    disc->cornerRadius = diameter * 0.5f;
    // Discs are decoration, so presses go through them to whatever lies beneath.
    disc->raycastTarget = false;
    return disc;
}

void MakeHalo(engine::Engine& e, const std::string& name, engine::Transform* parent, float diameter,
              engine::Color color, engine::Vec2 at, int layers) {
    // Each layer is 18% of the full diameter narrower and more opaque than the last. With four
    // layers and alpha 1 the diameters are 1, 0.82, 0.64 and 0.46 of the full one, with alphas of
    // about 0.06, 0.11, 0.16 and 0.20. Six layers is the limit, as a seventh would get a negative
    // diameter; zero draws nothing.
    for (int i = 0; i < layers; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(layers);
        MakeDisc(e, name, parent, diameter * (1.f - 0.18f * static_cast<float>(i)),
                 palette::WithAlpha(color, color.a * (0.25f + 0.75f * t) / static_cast<float>(layers)), at);
    }
}

engine::Text* MakeGlyph(engine::Engine& e, const std::string& name, engine::Transform* parent,
                        const std::string& glyph, float size, engine::Color color, engine::Vec2 at) {
    // The box is 1.4 times the glyph size to leave room around the symbol; the font size itself
    // drops any fraction.
    engine::Text* text =
        MakeText(e, name, parent, {size * 1.4f, size * 1.4f}, glyph, static_cast<int>(size), at);
    text->bold = true;
    text->color = color;
    text->wrap = false;
    text->raycastTarget = false;
    return text;
}

engine::Image* MakeCoinIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                            float diameter, engine::Vec2 at) {
    engine::Image* coin = MakeDisc(e, name, parent, diameter, palette::kCoin, at);
    // The inner discs are children of the outer one, so moving the returned image moves the whole
    // coin.
    MakeDisc(e, name + "Face", coin->transform(), diameter * 0.72f, palette::kCoinInner);
    MakeDisc(e, name + "Shine", coin->transform(), diameter * 0.5f, palette::kCoin);
    MakeDisc(e, name + "Spark", coin->transform(), diameter * 0.16f, engine::Color::FromBytes(255, 248, 210),
             {-diameter * 0.2f, diameter * 0.2f});
    return coin;
}

engine::GameObject* MakeTrophyIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   float h, engine::Color color, engine::Vec2 at) {
    engine::GameObject* root = MakeRect(e, name, parent, {h, h}, at);
    // Handles: two rings at the bowl's sides.
    for (float side : {-1.f, 1.f}) {
        MakeDisc(e, name + "Handle", root->transform(), h * 0.36f, Darker(color, 0.15f),
                 {side * h * 0.3f, h * 0.2f});
        // The hole is an opaque disc, not a real gap, so it shows its own colour whatever is
        // behind the icon.
        MakeDisc(e, name + "HandleHole", root->transform(), h * 0.18f,
                 palette::WithAlpha(palette::kBackgroundDeep, 1), {side * h * 0.3f, h * 0.2f});
    }
    // The bowl: a wide rim and the lower half of a disc.
    engine::Image* bowl = MakeDisc(e, name + "Bowl", root->transform(), h * 0.62f, color, {0, h * 0.2f});
    // Filling half of the disc vertically from origin 0 keeps its lower half; the rim below is
    // centred on the cut and hides the straight edge.
    bowl->type = engine::ImageType::Filled;
    bowl->fillMethod = engine::ImageFillMethod::Vertical;
    bowl->fillAmount = 0.5f;
    bowl->fillOrigin = 0;
    MakeImage(e, name + "Rim", root->transform(), {h * 0.62f, h * 0.12f}, color, {0, h * 0.2f})
        ->cornerRadius = h * 0.04f;
    // The stem runs from -0.28h to -0.04h, overlapping both the bowl's bottom at -0.11h and the
    // base's top at -0.26h, so no gap shows.
    MakeImage(e, name + "Stem", root->transform(), {h * 0.12f, h * 0.24f}, Darker(color, 0.1f),
              {0, -h * 0.16f});
    MakeImage(e, name + "Base", root->transform(), {h * 0.44f, h * 0.12f}, color, {0, -h * 0.32f})
        ->cornerRadius = h * 0.04f;
    return root;
}

engine::GameObject* MakePodiumIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   float h, engine::Color color) {
    engine::GameObject* root = MakeRect(e, name, parent, {h, h});
    const float w = h * 0.26f, gap = h * 0.04f;
    const float heights[3] = {h * 0.42f, h * 0.66f, h * 0.3f};
    // Raising each bar by half its height puts all feet at -0.33h. For h = 100 the centres are
    // (-30, -12), (0, 0) and (30, -18).
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * (w + gap);
        auto* bar = MakeImage(e, name + "Bar", root->transform(), {w, heights[i]}, color,
                              {x, -h * 0.33f + heights[i] * 0.5f});
        bar->cornerRadius = w * 0.2f;
        bar->raycastTarget = false;
    }
    MakeGlyph(e, name + "Star", root->transform(), "★", h * 0.28f, color, {0, h * 0.28f});
    return root;
}

engine::GameObject* MakeFriendsIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                    float h, engine::Color color, engine::Color cutout) {
    engine::GameObject* root = MakeRect(e, name, parent, {h, h});
    // The friend behind, then the player in front with a cut-out edge.
    const engine::Color back = palette::WithAlpha(color, 0.75f);
    MakeDisc(e, name + "BackHead", root->transform(), h * 0.3f, back, {h * 0.17f, h * 0.17f});
    MakeImage(e, name + "BackBody", root->transform(), {h * 0.44f, h * 0.3f}, back, {h * 0.2f, -h * 0.16f})
        ->cornerRadius = h * 0.15f;
    // The edge shapes share the front figure's centres but are 0.1h larger each way, leaving a
    // 0.05h outline. They must come after the friend behind and before the front figure.
    MakeDisc(e, name + "Edge", root->transform(), h * 0.44f, cutout, {-h * 0.1f, h * 0.1f});
    MakeImage(e, name + "EdgeBody", root->transform(), {h * 0.62f, h * 0.42f}, cutout,
              {-h * 0.1f, -h * 0.24f})
        ->cornerRadius = h * 0.2f;
    MakeDisc(e, name + "Head", root->transform(), h * 0.34f, color, {-h * 0.1f, h * 0.1f});
    MakeImage(e, name + "Body", root->transform(), {h * 0.52f, h * 0.32f}, color, {-h * 0.1f, -h * 0.24f})
        ->cornerRadius = h * 0.16f;
    return root;
}

engine::GameObject* MakeBagIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                float h, engine::Color color, engine::Color cutout) {
    engine::GameObject* root = MakeRect(e, name, parent, {h, h});
    // Disc and hole leave a ring 0.07h thick; the body, made next, covers its lower part so that
    // only an arch remains.
    MakeDisc(e, name + "Handle", root->transform(), h * 0.4f, color, {0, h * 0.14f});
    MakeDisc(e, name + "HandleHole", root->transform(), h * 0.26f, cutout, {0, h * 0.14f});
    MakeImage(e, name + "Body", root->transform(), {h * 0.64f, h * 0.5f}, color, {0, -h * 0.14f})
        ->cornerRadius = h * 0.1f;
    MakeDisc(e, name + "Clasp", root->transform(), h * 0.12f, cutout, {0, -h * 0.06f});
    return root;
}

engine::GameObject* MakePauseIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                  float h, engine::Color color) {
    engine::GameObject* root = MakeRect(e, name, parent, {h, h});
    for (float side : {-1.f, 1.f}) {
        // Bars 0.2h wide centred at 0.16h either side leave a gap of 0.12h.
        auto* bar =
            MakeImage(e, name + "Bar", root->transform(), {h * 0.2f, h * 0.6f}, color, {side * h * 0.16f, 0});
        bar->cornerRadius = h * 0.08f;
        bar->raycastTarget = false;
    }
    return root;
}

engine::Button* MakeRoundIconButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                    float diameter, engine::Color color, engine::Vec2 at,
                                    const std::function<void(engine::Transform* face)>& icon,
                                    const std::string& caption, std::function<void()> onClick) {
    engine::GameObject* holder = MakeRect(e, name + "Holder", parent, {diameter, diameter}, at);
    // A darker rim drops below the face: the button stands out of the screen a little.
    MakeDisc(e, name + "Rim", holder->transform(), diameter, Darker(color, 0.35f), {0, -diameter * 0.05f});
    // Made with MakeImage instead of MakeDisc because MakeDisc turns off raycastTarget, and the
    // face is what receives the press.
    engine::Image* face = MakeImage(e, name, holder->transform(), {diameter, diameter}, color);
    face->cornerRadius = diameter * 0.5f;
    MakeDisc(e, name + "Shine", face->transform(), diameter * 0.76f, Lighter(color, 0.12f),
             {0, diameter * 0.06f});
    // Runs at once, after the shine, so the icon lies on top of it. An empty function leaves the
    // face plain.
    if (icon) icon(face->transform());
    if (!caption.empty()) {
        // Hangs on the holder, clear of the rim: at diameter 200 the rim ends at -110 and the
        // caption's box starts at -111.
        engine::Text* label = MakeText(e, name + "Caption", holder->transform(), {diameter * 1.7f, 50},
                                       caption, 34, {0, -diameter * 0.5f - 36});
        label->bold = true;
        label->color = palette::kTextDim;
        label->raycastTarget = false;
    }
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe(std::move(onClick));
    return button;
}

}  // namespace orbit::ui
