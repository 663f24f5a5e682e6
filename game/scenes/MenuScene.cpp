// The menu scene: the top bar with trophies and gold, the rank button, the level ring with the
// play button, and the side buttons (leaderboard and friends on the left; settings, shop and
// rating on the right).
//
// The menu canvas stands in the world like a canvas 10 units in front of a 60° camera, so its
// world units match the board's: the top bar's coins scatter by a quarter of a unit and the
// "+amount" label rises by one unit, as the animation is designed.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "game/look/Palette.h"
#include "game/menu/MenuSceneController.h"
#include "game/menu/TopBarUI.h"
#include "game/scenes/Icons.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/RankButton.h"
#include "game/ui/UltraWideScreenScaler.h"

namespace orbit {

namespace {

using engine::Color;
using engine::Transform;
using engine::Vec2;

// World units per canvas unit. A 60° view is 2 * 10 * tan(30°) = 11.547 units high at distance 10,
// and spread over the 1920 units of the reference height that gives about 0.00601. A change of
// camera angle or distance must be repeated here.
const float kWorldPerCanvasUnit =
    2.f * 10.f * std::tan(30.f * engine::kDegToRad) / palette::kReferenceResolution.y;

// Pins a rect to one point of its parent. Equal anchors stop it stretching, so its size stays as
// built, and the position is the offset from that point to the pivot. Anchor and pivot {0, 0.5}
// with at {40, 0} put the left edge 40 units inside the parent's left side, centred vertically.
void Place(engine::GameObject* go, Vec2 anchor, Vec2 pivot, Vec2 at) {
    engine::RectTransform* r = ui::Rect(go);
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->SetAnchoredPosition(at);
}

// Faint bricks drifting behind the menu, in the band colours, and the glow around the ring.
void BuildBackdrop(engine::Engine& e, Transform* root) {
    // Goes in first, because siblings added later are drawn over it.
    ui::MakeFullScreenImage(e, "MenuBackground", root, palette::kBackground);
    // A soft darkening towards the bottom, in thin bands.
    constexpr int kBands = 8;
    // All bands start at the bottom edge and overlap, with heights from 0.6 of the screen (i = 0)
    // down to 0.075 (i = 7). The lowest strip lies under all eight layers of 0.14 alpha, about 70%
    // cover (1 - 0.86^8), while the top of the tallest band has just one layer.
    for (int i = 0; i < kBands; ++i) {
        engine::Image* band =
            ui::MakeImage(e, "MenuShade", root, {0, 0}, palette::WithAlpha(palette::kBackgroundDeep, 0.14f));
        band->raycastTarget = false;
        engine::RectTransform* r = ui::Rect(band->gameObject());
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0.6f * static_cast<float>(kBands - i) / kBands};
        // The anchors already span the wanted area, so a zero sizeDelta makes the band exactly
        // that size on any screen.
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
    }

    struct Decor {
        Vec2 at;
        float size, rotation;
        Color color;
    };
    // Positions are offsets in canvas units, and most bricks sit near the sides, where the ring
    // and the play button leave room.
    const Decor bricks[] = {
        {{-430, 700}, 110, 12, palette::kBandLow},   {{450, 300}, 90, -18, palette::kBandMid},
        {{-470, -170}, 80, 28, palette::kBandHigh},  {{460, -230}, 120, 8, palette::kBandLow},
        {{-380, -700}, 110, -10, palette::kBandMid}, {{450, -690}, 70, 35, palette::kBandHigh},
        {{-70, -650}, 56, 40, palette::kBandHigh},   {{220, -640}, 54, -25, palette::kRandomizer},
    };
    for (const Decor& d : bricks) {
        engine::Image* brick = ui::MakeImage(e, "MenuDecorBrick", root, {d.size, d.size},
                                             palette::WithAlpha(d.color, 0.2f), d.at);
        // The radius follows the size, so bricks of different sizes keep the same shape: 110 gives
        // 22, 70 gives 14.
        brick->cornerRadius = d.size * 0.2f;
        brick->raycastTarget = false;
        ui::Rect(brick->gameObject())->localRotation = d.rotation;
    }
    // Balls drifting like stars.
    const Vec2 stars[] = {{-300, 820}, {330, 760},  {-480, 420}, {140, -560},  {-220, -880},
                          {480, -520}, {-60, -760}, {300, 860},  {-500, -420}, {420, 60}};
    int k = 0;
    for (Vec2 at : stars) {
        // Sizes cycle through 10, 15 and 20 in list order, so the stars vary without a size in the
        // table.
        const float size = 10.f + static_cast<float>(k++ % 3) * 5.f;
        ui::MakeDisc(e, "MenuStar", root, size, palette::WithAlpha(engine::Color::White(), 0.3f), at);
    }
}

// A radius of half the height turns the short ends into half circles, 46 for a height of 92. The
// object is returned so that the caller can anchor it with Place.
engine::GameObject* MakePill(engine::Engine& e, const std::string& name, Transform* parent, Vec2 size) {
    engine::Image* pill =
        ui::MakeImage(e, name, parent, size, palette::WithAlpha(palette::kBackgroundDeep, 0.85f));
    pill->cornerRadius = size.y * 0.5f;
    return pill->gameObject();
}

// Builds the bar and fills the text and icon fields of TopBarUI. The collect animation fields stay
// unset until BuildCoinLayer receives the returned component.
TopBarUI* BuildTopBar(engine::Engine& e, Transform* root) {
    engine::Image* bar =
        ui::MakeImage(e, "TopBar", root, {0, 150}, palette::WithAlpha(palette::kPanelDark, 0.92f));
    engine::RectTransform* r = ui::Rect(bar->gameObject());
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    // Across the width the anchors are 0 and 1, so x = 0 means as wide as the canvas. Vertically
    // both anchors are 1, so y is the plain height of 150, hanging down from the top pivot.
    r->sizeDelta = {0, 150};
    r->SetAnchoredPosition({0, 0});
    engine::Image* edge = ui::MakeImage(e, "TopBarEdge", bar->transform(), {0, 6},
                                        palette::WithAlpha(palette::kPanelEdge, 0.5f));
    engine::RectTransform* er = ui::Rect(edge->gameObject());
    er->anchorMin = {0, 0};
    er->anchorMax = {1, 0};
    er->sizeDelta = {0, 6};
    er->SetAnchoredPosition({0, 0});

    auto* topBar = bar->gameObject()->AddComponent<TopBarUI>();

    engine::GameObject* trophyPill = MakePill(e, "TrophyPill", bar->transform(), {300, 92});
    Place(trophyPill, {0, 0.5f}, {0, 0.5f}, {40, 0});
    // At 104 the disc is taller than the 92 pill and stands out 6 units above and below. Its left
    // side reaches -148, just inside the pill's end at -150.
    ui::MakeDisc(e, "TrophyIconBack", trophyPill->transform(), 104, palette::kPanelMid, {-96, 0});
    ui::MakeTrophyIcon(e, "TrophyIcon", trophyPill->transform(), 80, palette::kTrophy, {-96, 2});
    topBar->TrophyText = ui::MakeText(e, "TrophyText", trophyPill->transform(), {190, 80}, "0", 52, {36, 0});
    topBar->TrophyText->bold = true;

    engine::GameObject* goldPill = MakePill(e, "GoldPill", bar->transform(), {320, 92});
    // Mirrors the trophy pill: anchor and pivot are both on the right, so the offset is negative
    // to move inwards.
    Place(goldPill, {1, 0.5f}, {1, 0.5f}, {-40, 0});
    engine::Image* goldIcon = ui::MakeCoinIcon(e, "GoldImage", goldPill->transform(), 100, {-110, 0});
    // TopBarUI is given the rect of the coin icon rather than the image itself.
    topBar->GoldImage = ui::Rect(goldIcon->gameObject());
    topBar->GoldText = ui::MakeText(e, "GoldText", goldPill->transform(), {210, 80}, "0", 52, {40, 0});
    topBar->GoldText->bold = true;
    return topBar;
}

// The arena badge and name, under the top bar.
void BuildRankButton(engine::Engine& e, Transform* root) {
    // The panel carries both the RankButton logic and the engine Button, and the click is passed
    // from one to the other. The starting badge, number and name all show arena 1, so they agree
    // before anything updates them.
    engine::Image* panel =
        ui::MakeImage(e, "RankButton", root, {420, 120}, palette::WithAlpha(palette::kPanelDark, 0.95f));
    panel->cornerRadius = 60;
    // The top edge is 190 units below the canvas top, which leaves 40 units under the 150 high top
    // bar.
    Place(panel->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -190});
    auto* rank = panel->gameObject()->AddComponent<RankButton>();
    auto* button = panel->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe([rank] { rank->OnClick(); });
    // The rim is 112 wide and the badge over it 96, so an 8 unit edge stays visible.
    ui::MakeDisc(e, "RankBadgeRim", panel->transform(), 112, palette::kPanelEdge, {-150, 0});
    rank->RankImage = ui::MakeDisc(e, "RankImage", panel->transform(), 96, palette::ArenaColor(1), {-150, 0});
    // A child of the badge rather than of the panel, so the number stays centred on the disc if
    // the badge moves.
    rank->RankNumber =
        ui::MakeGlyph(e, "RankNumber", rank->RankImage->transform(), "1", 44, palette::kBackground);
    rank->RankName = ui::MakeText(e, "RankName", panel->transform(), {280, 80}, "Arena 1", 48, {40, 0});
    rank->RankName->bold = true;
    // The name lies over the panel, so it must let clicks through to the button there.
    rank->RankName->raycastTarget = false;
}

// The level ring: a dim track, the radial fill, and a disc with the number of balls.
void BuildBallCount(engine::Engine& e, Transform* root, MenuSceneController* menu) {
    // The ring is made of full discs laid over each other, so the order of creation matters: glow,
    // track, progress, then the inner discs that cover the middle. Making an inner disc before the
    // progress disc would let the fill hide it.
    engine::GameObject* holder = ui::MakeRect(e, "BallCount", root, {560, 560}, {0, 70});
    ui::MakeHalo(e, "BallCountGlow", holder->transform(), 840, palette::WithAlpha(palette::kButtonBlue, 0.3f),
                 {0, 0}, 8);
    // Same diameter as the progress disc, so it shows wherever that disc is not filled.
    ui::MakeDisc(e, "BallCountTrack", holder->transform(), 560, palette::kPanelDark);
    engine::Image* ring =
        ui::MakeDisc(e, "BallCountProgressImage", holder->transform(), 560, palette::kAccent);
    // A radial fill cuts the disc to a sector, and the smaller discs above turn the sector into an
    // arc (560 - 470) / 2 = 45 units thick. The initial 0.1 is a 36° arc, and the controller keeps
    // the image to change it later.
    ring->type = engine::ImageType::Filled;
    ring->fillMethod = engine::ImageFillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillClockwise = true;
    ring->fillAmount = 0.1f;
    menu->BallCountProgressImage = ring;
    ui::MakeDisc(e, "BallCountInnerEdge", holder->transform(), 470, palette::kPanelEdge);
    ui::MakeDisc(e, "BallCountInner", holder->transform(), 456, palette::kPanelMid);
    // Shifted 14 units down inside the 456 disc, so the lighter disc shows 42 units at the top and
    // 14 at the bottom, which reads as depth.
    ui::MakeDisc(e, "BallCountInnerShade", holder->transform(), 400, palette::kPanelDark, {0, -14});
    // A ball sits on top of the number, which is the player's level; the caption says so (the
    // balls of a level are fewer from level 100 on, so the number is no ball count).
    ui::MakeHalo(e, "BallCountBallGlow", holder->transform(), 90,
                 palette::WithAlpha(engine::Color::White(), 0.6f), {0, 120}, 3);
    ui::MakeDisc(e, "BallCountBall", holder->transform(), 44, palette::kBall, {0, 120});
    menu->BallCountText =
        ui::MakeText(e, "BallCountText", holder->transform(), {420, 200}, "1", 168, {0, -6});
    menu->BallCountText->bold = true;
    // Without wrapping, a long number stays on one line instead of breaking in the middle of the
    // ring.
    menu->BallCountText->wrap = false;
    engine::Text* caption =
        ui::MakeText(e, "BallCountCaption", holder->transform(), {360, 60}, "LEVEL", 40, {0, -118});
    caption->bold = true;
    caption->color = palette::kTextDim;
}

// Gives an object a looping pulse that starts by itself as the animator's default state. Each
// update replaces the object's scale, so use it on an object whose own scale is 1 and is not set
// elsewhere.
engine::Animator* AddBreathing(engine::GameObject* go, float amount, float seconds) {
    auto* animator = go->AddComponent<engine::Animator>();
    // Unscaled time keeps the pulse running while the game's time scale is zero.
    animator->useUnscaledTime = true;
    engine::AnimationClip clip;
    clip.duration = seconds;
    clip.loop = true;
    // The sine makes one full turn as t goes from 0 to 1, so the end of the loop meets its start
    // without a jump. With amount 0.025 the scale is 1.025 at t = 0.25 and 0.975 at t = 0.75. The
    // amount is captured by value because the clip outlives this call.
    clip.apply = [amount](engine::GameObject& target, float t) {
        const float s = 1.f + amount * std::sin(t * 2.f * 3.14159265f);
        target.transform()->localScale = {s, s, 1};
    };
    animator->AddState("Default", std::move(clip));
    // Must match the name given to AddState above.
    animator->defaultState = "Default";
    return animator;
}

// Rim and face are siblings under a holder, so the pulse on the holder moves them together. The
// click belongs to the face, and the decoration over it ignores raycasts where that is set.
void BuildPlayButton(engine::Engine& e, Transform* root, MenuSceneController* menu) {
    engine::GameObject* holder = ui::MakeRect(e, "PlayButtonHolder", root, {620, 200}, {0, -450});
    // Same size as the face but 12 units lower, so a darker strip shows beneath it like the side
    // of a raised button.
    engine::Image* shadow =
        ui::MakeImage(e, "PlayButtonRim", holder->transform(), {620, 190}, palette::kAccentDeep, {0, -12});
    shadow->cornerRadius = 95;
    shadow->raycastTarget = false;
    engine::Image* face = ui::MakeImage(e, "PlayButton", holder->transform(), {620, 190}, palette::kAccent);
    face->cornerRadius = 95;
    engine::Image* shine = ui::MakeImage(e, "PlayButtonShine", face->transform(), {560, 70},
                                         palette::WithAlpha(engine::Color::White(), 0.18f), {0, 44});
    shine->cornerRadius = 35;
    shine->raycastTarget = false;
    // Moved 20 units to the right to balance the arrow on its left.
    engine::Text* label =
        ui::MakeText(e, "PlayButtonLabel", face->transform(), {560, 150}, "PLAY", 100, {20, 0});
    label->bold = true;
    label->color = palette::kTextOnAccent;
    label->raycastTarget = false;
    ui::MakeGlyph(e, "PlayButtonGlyph", face->transform(), "▶", 64, palette::kTextOnAccent, {-170, 2});
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe([menu] { menu->OnPlayButtonClicked(); });
    AddBreathing(holder, 0.025f, 1.6f);
}

// Builds two columns with 210 units between button centres, which leaves 210 - 136 = 74 units
// between discs for the captions. The icon lambdas capture by reference and so may run only while
// this function is active. The click lambdas are kept, so they copy the menu pointer.
void BuildSideButtons(engine::Engine& e, Transform* root, MenuSceneController* menu) {
    constexpr float kDiameter = 136;
    engine::GameObject* left = ui::MakeRect(e, "LeftButtons", root, {180, 600});
    // The pivot is in the middle of the column's top edge, so 110 is the distance from the screen
    // edge to the button centres. The 180 wide column then spans 20 to 200, and the right column
    // mirrors it.
    Place(left, {0, 1}, {0.5f, 1}, {110, -440});
    ui::MakeRoundIconButton(
        e, "LeaderboardButton", left->transform(), kDiameter, palette::kButtonBlue, {0, 160},
        [&](Transform* face) { ui::MakePodiumIcon(e, "LeaderboardIcon", face, 84, engine::Color::White()); },
        "RANKING", [menu] { menu->OnLeaderboardClicked(); });
    ui::MakeRoundIconButton(
        e, "SocialButton", left->transform(), kDiameter, palette::kButtonPink, {0, -50},
        [&](Transform* face) {
            // The second colour equals the button's face, so parts of the icon drawn in it blend
            // into the button. Change both together; the shop icon works the same way.
            ui::MakeFriendsIcon(e, "SocialIcon", face, 88, engine::Color::White(), palette::kButtonPink);
        },
        "FRIENDS", [menu] { menu->OnSocialClicked(); });

    engine::GameObject* right = ui::MakeRect(e, "SideButtons", root, {180, 800});
    Place(right, {1, 1}, {0.5f, 1}, {-110, -440});
    // The controller gets the whole column as well as its three buttons, so it can show the column
    // at once or handle a button alone.
    menu->_buttonsContainer = right->transform();
    menu->_settingsButton = ui::MakeRoundIconButton(
        e, "SettingsButton", right->transform(), kDiameter, palette::kPanelLight, {0, 260},
        [&](Transform* face) {
            ui::MakeGlyph(e, "SettingsIcon", face, "⚙", 84, engine::Color::White(), {0, 4});
        },
        "SETTINGS", [menu] { menu->OnSettingButtonClicked(); });
    menu->_shopButton = ui::MakeRoundIconButton(
        e, "ShopButton", right->transform(), kDiameter, palette::kButtonGreen, {0, 50},
        [&](Transform* face) {
            ui::MakeBagIcon(e, "ShopIcon", face, 86, engine::Color::White(), palette::kButtonGreen);
        },
        "SHOP", [menu] { menu->OnShoopingButtonClicked(); });
    menu->_rateUsButton = ui::MakeRoundIconButton(
        e, "RateUsButton", right->transform(), kDiameter, palette::kButtonPurple, {0, -160},
        [&](Transform* face) {
            ui::MakeGlyph(e, "RateUsIcon", face, "★", 80, palette::kAccent, {0, 4});
        },
        "RATE", [menu] { menu->OnRateusButtonClicked(); });
    // Shown by the menu when it starts.
    right->SetActive(false);
}

// Anchored to the bottom edge, with its centre 150 units up, so it stays near the bottom on taller
// layouts.
void BuildTip(engine::Engine& e, Transform* root) {
    engine::Text* tip =
        ui::MakeText(e, "MenuTip", root, {900, 110}, "Aim off the walls to reach the hidden bricks", 36);
    Place(tip->gameObject(), {0.5f, 0}, {0.5f, 0.5f}, {0, 150});
    tip->color = palette::kTextDim;
    tip->raycastTarget = false;
}

// The centre is 410 units below the top, so the 150 high box starts at 335, clear of the rank
// button that ends at 310. The colour tag repeats palette::kAccent (255, 196, 40) in hex and must
// be changed along with it.
void BuildLogo(engine::Engine& e, Transform* root) {
    engine::Text* logo =
        ui::MakeText(e, "MenuLogo", root, {900, 150}, "ORBIT <color=#FFC428>RUSH</color>", 112);
    Place(logo->gameObject(), {0.5f, 1}, {0.5f, 0.5f}, {0, -410});
    logo->bold = true;
    logo->wrap = false;
    logo->raycastTarget = false;
}

// Where the coins of the collect animation appear and the layer they fly on, above everything.
void BuildCoinLayer(engine::Engine& e, Transform* root, TopBarUI* topBar) {
    // The offset {0, 70} is also that of the level ring, so coins start from the ring's centre.
    // Move both together.
    engine::GameObject* start = ui::MakeRect(e, "CollectStartPosition", root, {10, 10}, {0, 70});
    topBar->CollectStartPosition = ui::Rect(start);
    // A child of the start position, so the amount label begins where the coins do. It is switched
    // off below, after its text has been built and handed over.
    engine::GameObject* amount = ui::MakeRect(e, "CollectAmountParent", start->transform(), {360, 120});
    topBar->CollectAmountParent = ui::Rect(amount);
    topBar->CollectAmountText =
        ui::MakeText(e, "CollectAmountText", amount->transform(), {360, 120}, "+0", 96);
    topBar->CollectAmountText->bold = true;
    topBar->CollectAmountText->color = palette::kCoin;
    topBar->CollectAmountText->raycastTarget = false;
    amount->SetActive(false);

    // Stretched over the whole canvas and added after everything else, which puts the flying coins
    // on top.
    engine::GameObject* coins = e.CreateUIObject("CoinParent", root);
    ui::Rect(coins)->Stretch();
    topBar->CoinParent = coins->transform();
    // Makes one new coin under the given parent per call. It takes the engine from that parent and
    // captures nothing, so it stays usable after the scene has been built.
    topBar->CollectItem = [](Transform* parent) -> engine::GameObject* {
        engine::Engine& eng = parent->gameObject()->engine();
        return ui::MakeCoinIcon(eng, "CollectCoin", parent, 76)->gameObject();
    };
}

}  // namespace

// Creates the canvas and the controller, then lets each builder add its part and hand its widgets
// to the controller or the top bar. The controller must exist before the builders that take it,
// and the top bar before the coin layer. The call order is also the drawing order, so the backdrop
// comes first and the coins last.
void BuildMenuScene(engine::Engine& e) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "MenuCanvas", 0, palette::kReferenceResolution);
    // Brings the 1920 unit reference height down to about 11.5 world units.
    canvas->transform()->localScale = {kWorldPerCanvasUnit, kWorldPerCanvasUnit, 1};
    Transform* root = canvas->transform();
    auto* group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
    // Tall phones get a taller layout rather than a bigger one.
    auto* tall = canvas->gameObject()->AddComponent<UltraWideScreenScaler>();
    // The lookup relies on MakeCanvas having put a CanvasScaler on the canvas object.
    tall->CanvasScaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    // The width stays at the usual 1080 and only the height grows, from 1920 to 2340, so widgets
    // keep their size across the screen and the extra 420 units become space between them.
    tall->UltraWideReferanceResolution = {1080, 2340};

    // The controller has its own object outside the canvas, so it is not affected by the canvas's
    // scale.
    engine::GameObject* driver = e.CreateGameObject("MenuSceneController");
    auto* menu = driver->AddComponent<MenuSceneController>();
    menu->CanvasGroup = group;

    BuildBackdrop(e, root);
    BuildLogo(e, root);
    BuildTip(e, root);
    BuildBallCount(e, root, menu);
    BuildPlayButton(e, root, menu);
    BuildSideButtons(e, root, menu);
    BuildRankButton(e, root);
    TopBarUI* topBar = BuildTopBar(e, root);
    BuildCoinLayer(e, root, topBar);
}

}  // namespace orbit
