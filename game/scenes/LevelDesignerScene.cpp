// The level designer: the grid of tiles in the world under the gameplay camera, the editor HUD
// (top: exit, the level's name, save, test play, modes, scrolling, undo and redo, the check;
// bottom: the palette or the hit-point entry) and the open-level menu over everything.
//
// The editor area of the screen is 0.11…0.86 of its height (0.18…0.79 on tall screens): the HUD
// strips fill the rest, so what the pointer presses there is always a control.
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/editor/CreateModePanelUI.h"
#include "game/editor/EditModePanelUI.h"
#include "game/editor/EditorUI.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/editor/LevelEditorController.h"
#include "game/editor/LevelEditorTile.h"
#include "game/editor/WinnabilityCheck.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayUltrawideScaler.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/Icons.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/UltraWideScreenScaler.h"

namespace orbit {

namespace {

using engine::Transform;
using engine::Vec2;

// Pins the rect to a single point of its parent. With both anchors equal it keeps its own size
// instead of stretching, and `at` is the offset from that point to the pivot.
void Place(engine::GameObject* go, Vec2 anchor, Vec2 pivot, Vec2 at) {
    engine::RectTransform* r = ui::Rect(go);
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->SetAnchoredPosition(at);
}

// A strip along the top or the bottom of the canvas, `height` canvas units tall.
engine::Image* Strip(engine::Engine& e, const std::string& name, Transform* parent, bool top, float height) {
    engine::Image* strip =
        ui::MakeImage(e, name, parent, {0, height}, palette::WithAlpha(palette::kPanelDark, 0.96f));
    engine::RectTransform* r = ui::Rect(strip->gameObject());
    // The anchors span the full width at one edge, so a sizeDelta.x of 0 means exactly as wide as
    // the canvas. The pivot sits on the same edge, which makes the strip grow inwards from it.
    r->anchorMin = {0, top ? 1.f : 0.f};
    r->anchorMax = {1, top ? 1.f : 0.f};
    r->pivot = {0.5f, top ? 1.f : 0.f};
    r->sizeDelta = {0, height};
    r->SetAnchoredPosition({0, 0});
    return strip;
}

engine::Button* SmallButton(engine::Engine& e, const std::string& name, Transform* parent, Vec2 size, Vec2 at,
                            const std::string& label, engine::Color color, int fontSize,
                            std::function<void()> onClick) {
    engine::Button* button = ui::MakeTextButton(e, name, parent, size, at, label, color, std::move(onClick));
    // MakeTextButton takes no font size, so the label is looked up among the button's direct
    // children and resized afterwards. A Text nested deeper would keep its size.
    for (Transform* child : button->transform()->children())
        if (auto* text = child->gameObject()->GetComponent<engine::Text>()) text->fontSize = fontSize;
    return button;
}

// The box carries the InputField, while the typed text and the hint are two labels lying in the
// same place. Both labels ignore raycasts so that a press anywhere on the box reaches the field.
engine::InputField* MakeField(engine::Engine& e, const std::string& name, Transform* parent, Vec2 at,
                              const std::string& placeholder) {
    engine::Image* back = ui::MakeImage(e, name, parent, {760, 120}, palette::kBackgroundDeep, at);
    back->cornerRadius = 30;
    auto* field = back->gameObject()->AddComponent<engine::InputField>();
    engine::Text* text = ui::MakeText(e, name + "Text", back->transform(), {700, 110}, "", 52);
    text->wrap = false;
    text->raycastTarget = false;
    engine::Text* hint =
        ui::MakeText(e, name + "Placeholder", back->transform(), {700, 110}, placeholder, 48);
    hint->color = palette::kTextDim;
    hint->wrap = false;
    hint->raycastTarget = false;
    field->textComponent = text;
    field->placeholder = hint;
    return field;
}

// The world part: the camera and the grid of tiles, each with its outline and selection mark.
LevelEditorController* BuildGrid(engine::Engine& e, Transform* root) {
    auto* camera = e.CreateGameObject("LevelDesignerCamera", root)->AddComponent<engine::Camera>();
    // Position and field of view come from the shared layout constants, so the grid is seen as the
    // board is in play; change them there, not here.
    camera->transform()->localPosition = {0, layout::kCameraCenterY, layout::kCameraZ};
    camera->fieldOfView = layout::kCameraFov;
    camera->backgroundColor = palette::kBackground;
    camera->gameObject()->tag = "MainCamera";
    // The scaler sits on the scene's root and reaches the camera through this pointer.
    root->gameObject()->AddComponent<GameplayUltrawideScaler>()->GameplayCamera = camera;

    engine::GameObject* gridObject = e.CreateGameObject("LevelEditorController", root);
    auto* grid = gridObject->AddComponent<LevelEditorController>();
    grid->TileParent = e.CreateGameObject("TileParent", gridObject->transform())->transform();
    const int layer = LevelEditorTile::Layer();
    // A factory kept by the controller and called after this function has returned. It therefore
    // captures just the layer number, by value, and takes the engine from the parent it is given.
    grid->LevelEditorTilePrefab = [layer](Transform* parent) -> LevelEditorTile* {
        engine::Engine& eng = parent->gameObject()->engine();
        engine::GameObject* go = eng.CreateGameObject("LevelEditorTile", parent);
        go->layer = layer;
        // The collider follows the cell pitch, not the drawn outline, so changing the tile's look
        // leaves its touch area as it was.
        go->AddComponent<engine::BoxCollider2D>()->SetSize({layout::kCellPitch, layout::kCellPitch});
        auto* outline = go->AddComponent<engine::ShapeRenderer>();
        outline->shape.kind = engine::ShapeKind::RoundedRectangle;
        outline->shape.size = {0.68f, 0.68f};
        outline->shape.cornerRadius = 0.08f;
        outline->color = palette::WithAlpha(palette::kPanelMid, 0.55f);
        // Draw order within a tile: outline at -12, face at -11, selection mark at 9. The 0.62
        // face over the 0.68 outline leaves a border 0.03 wide on each side.
        outline->sortingOrder = -12;
        auto* inner = eng.CreateGameObject("LevelEditorTileFace", go->transform())
                          ->AddComponent<engine::ShapeRenderer>();
        inner->shape.kind = engine::ShapeKind::RoundedRectangle;
        inner->shape.size = {0.62f, 0.62f};
        inner->shape.cornerRadius = 0.06f;
        inner->color = palette::kPlayfield;
        inner->sortingOrder = -11;
        auto* tile = go->AddComponent<LevelEditorTile>();
        engine::GameObject* mark = eng.CreateGameObject("SelectSprite", go->transform());
        auto* ring = mark->AddComponent<engine::ShapeRenderer>();
        ring->shape.kind = engine::ShapeKind::RoundedRectangle;
        ring->shape.size = {0.7f, 0.7f};
        ring->shape.cornerRadius = 0.1f;
        ring->color = palette::kAccent;
        ring->glow = 0.12f;
        ring->glowOnly = true;
        ring->sortingOrder = 9;
        // A new tile starts unselected. The mark is handed over in SelectSprite so that the tile
        // can switch it.
        mark->SetActive(false);
        tile->SelectSprite = mark;
        return tile;
    };
    return grid;
}

// The palette: the eraser, the bricks, the lasers and the randomizer, in two rows.
CreateModePanelUI* BuildPalette(engine::Engine& e, Transform* bottom) {
    engine::GameObject* panelObject = ui::MakeRect(e, "CreatePanel", bottom, {1080, 211});
    // Hangs from the top middle of the bottom bar and has the bar's own height, 211, so it fills
    // it from top to bottom.
    Place(panelObject, {0.5f, 1}, {0.5f, 1}, {0, 0});
    auto* panel = panelObject->AddComponent<CreateModePanelUI>();
    // The position in this list is the entry number passed to OnSelectBlockClicked, so reordering
    // the symbols without the panel's own numbering would make a button pick another block. A list
    // shorter than kEntryCount would leave null pointers, which MakeGlyph cannot turn into
    // strings.
    static const char* const kLabels[CreateModePanelUI::kEntryCount] = {
        "✕", "■", "◣", "◢", "◥", "◤", "●", "◔", "◑", "◕", "◐", "↔", "↕", "✚", "?"};
    constexpr float kCell = 118;
    for (int entry = 0; entry < CreateModePanelUI::kEntryCount; ++entry) {
        // The split is written for 15 entries: 0 to 7 in the upper row, 8 to 14 in the lower. If
        // kEntryCount changes, the row lengths here and the tint ranges below must change too.
        const int row = entry < 8 ? 0 : 1;
        const int column = entry < 8 ? entry : entry - 8;
        const float count = row == 0 ? 8.f : 7.f;
        // Centres each row on x = 0 with a step of 128. The upper row runs from (0 - 3.5) * 128 =
        // -448 to 448, the lower one from -3 * 128 = -384 to 384.
        const Vec2 at{(column - (count - 1) / 2) * (kCell + 10), row == 0 ? 50.f : -52.f};
        // Made before the face, so it lies beneath it. Being 14 units larger both ways, it shows
        // as a frame 7 units wide.
        engine::Image* highlight =
            ui::MakeImage(e, "PaletteHighlight" + std::to_string(entry), panelObject->transform(),
                          {kCell + 14, 108}, palette::kAccent, at);
        highlight->cornerRadius = 24;
        highlight->raycastTarget = false;
        // Pushed once per pass, so the index in SelectObjects equals the entry number.
        panel->SelectObjects.push_back(highlight->gameObject());
        // Red for the eraser (0), light blue for the lasers (11 to 13), the randomizer's colour
        // for 14, and the brick colour for what remains, 1 to 10.
        const engine::Color tint = entry == 0                  ? palette::kDanger
                                   : entry >= 11 && entry < 14 ? engine::Color::FromBytes(90, 225, 255)
                                   : entry == 14               ? palette::kRandomizer
                                                               : palette::kBandLow;
        engine::Image* face = ui::MakeImage(e, "PaletteEntry" + std::to_string(entry),
                                            panelObject->transform(), {kCell, 94}, palette::kPanelMid, at);
        face->cornerRadius = 20;
        auto* button = face->gameObject()->AddComponent<engine::Button>();
        // `entry` is captured by value: the handler runs long after the loop, when a reference to
        // the counter would be dangling.
        button->onClick.Subscribe([panel, entry] { panel->OnSelectBlockClicked(entry); });
        ui::MakeGlyph(e, "PaletteGlyph" + std::to_string(entry), face->transform(), kLabels[entry], 64, tint);
    }
    return panel;
}

// Takes the same rectangle as the palette, so the two panels are alternatives and just one of them
// should be active at a time.
EditModePanelUI* BuildEditPanel(engine::Engine& e, Transform* bottom, EditorUI* editor) {
    engine::GameObject* panelObject = ui::MakeRect(e, "EditPanel", bottom, {1080, 211});
    Place(panelObject, {0.5f, 1}, {0.5f, 1}, {0, 0});
    auto* panel = panelObject->AddComponent<EditModePanelUI>();
    panel->EditorUI = editor;
    engine::Text* caption = ui::MakeText(e, "HitPointsCaption", panelObject->transform(), {300, 60},
                                         "HIT POINTS", 36, {-330, 62});
    caption->color = palette::kTextDim;
    caption->bold = true;
    panel->NumberField = MakeField(e, "NumberField", panelObject->transform(), {-250, -18}, "points");
    // MakeField makes a box 760 wide; narrowed to 440 it spans -470 to -30, which leaves room for
    // OK (20 to 220) and DESELECT (240 to 520) on the same line.
    ui::Rect(panel->NumberField->gameObject())->sizeDelta = {440, 110};
    // Nine digits give at most 999,999,999, which still fits a 32-bit integer.
    panel->NumberField->characterLimit = 9;
    SmallButton(e, "EditOkButton", panelObject->transform(), {200, 100}, {120, -18}, "OK", palette::kAccent,
                48, [panel] { panel->OnOkClicked(); });
    SmallButton(e, "DeselectAllButton", panelObject->transform(), {280, 100}, {380, -18}, "DESELECT",
                palette::kPanelLight, 40, [panel] { panel->OnDeselectAllClicked(); });
    return panel;
}

// Builds the HUD around one EditorUI on the canvas. The buttons' handlers capture that component
// by bare pointer, which holds because it lives on the same canvas as the buttons.
EditorUI* BuildEditorHud(engine::Engine& e, Transform* root, LevelEditorController* grid) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "EditorCanvas", 10, palette::kReferenceResolution, root);
    auto* tall = canvas->gameObject()->AddComponent<UltraWideScreenScaler>();
    // Relies on MakeCanvas having put a CanvasScaler on the canvas object; the tall-screen
    // component works through this pointer.
    tall->CanvasScaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    tall->UltraWideReferanceResolution = {1080, 2340};
    auto* editor = canvas->gameObject()->AddComponent<EditorUI>();
    editor->LevelEditorController = grid;

    // Top: 0.14 of the reference height (0.21 on tall screens, where the strip grows with it).
    engine::Image* top = Strip(e, "EditorTopBar", canvas->transform(), true, 269);
    // Offsets are from the bar's centre, and its 269 units reach 134.5 either way. The first row
    // is centred at 75, the second at -45 and covers -88 to -2, and the result line at -112 covers
    // -132 to -92, so the rows do not touch.
    Transform* t = top->transform();
    SmallButton(e, "EditorExitButton", t, {170, 96}, {-430, 75}, "EXIT", palette::kPanelLight, 40,
                [editor] { editor->OnExitClicked(); });
    editor->LevelName = ui::MakeText(e, "LevelName", t, {400, 96}, "Level", 56, {-120, 75});
    editor->LevelName->bold = true;
    editor->LevelName->wrap = false;
    SmallButton(e, "EditorSaveButton", t, {170, 96}, {190, 75}, "SAVE", palette::kButtonGreen, 40,
                [editor] { editor->OnSaveClicked(); });
    SmallButton(e, "EditorPlayButton", t, {170, 96}, {385, 75}, "PLAY", palette::kAccent, 40,
                [editor] { editor->OnPlayClicked(); });
    SmallButton(e, "CreateModeButton", t, {190, 86}, {-425, -45}, "CREATE", palette::kButtonBlue, 34,
                [editor] { editor->OnCreateModeClicked(); });
    SmallButton(e, "EditModeButton", t, {190, 86}, {-225, -45}, "EDIT", palette::kButtonPurple, 34,
                [editor] { editor->OnEditModeClicked(); });
    // The scroll, undo and redo buttons are kept in the editor's fields, unlike the other controls
    // of this bar, so that the editor can reach them after the build.
    editor->UpButton = SmallButton(e, "ScrollUpButton", t, {110, 86}, {-60, -45}, "▲", palette::kPanelLight,
                                   40, [editor] { editor->OnScrollUpClicked(); });
    editor->DownButton = SmallButton(e, "ScrollDownButton", t, {110, 86}, {60, -45}, "▼",
                                     palette::kPanelLight, 40, [editor] { editor->OnScrollDownClicked(); });

    // Undo and redo go beyond the classic editor.
    editor->UndoButton = SmallButton(e, "UndoButton", t, {110, 86}, {185, -45}, "↶", palette::kPanelLight, 44,
                                     [editor] { editor->OnUndoClicked(); });
    editor->RedoButton = SmallButton(e, "RedoButton", t, {110, 86}, {305, -45}, "↷", palette::kPanelLight, 44,
                                     [editor] { editor->OnRedoClicked(); });
    // The check is a component of its own beside the editor. It holds a pointer to the editor,
    // while nothing here points back, and it owns its button and result line.
    auto* check = canvas->gameObject()->AddComponent<WinnabilityCheck>();
    check->EditorUI = editor;
    check->CheckButton = SmallButton(e, "CheckButton", t, {150, 86}, {445, -45}, "CHECK",
                                     palette::kButtonPink, 34, [check] { check->OnCheckClicked(); });
    // The line starts with this notice and is the same label that serves for the check's result.
    check->ResultText = ui::MakeText(e, "CheckResultText", t, {1000, 40},
                                     "Undo, redo and Check go beyond the classic editor", 28, {0, -112});
    check->ResultText->color = palette::kTextDim;
    check->ResultText->raycastTarget = false;

    // Its 211 units stand to the top bar's 269 as 0.11 to 0.14, the shares of the screen left
    // outside the editor area. A change to either height has to go together with that area's
    // bounds.
    engine::Image* bottom = Strip(e, "EditorBottomBar", canvas->transform(), false, 211);
    editor->CreatePanel = BuildPalette(e, bottom->transform());
    editor->EditPanel = BuildEditPanel(e, bottom->transform(), editor);
    // The palette stays active, so the editor opens showing the create tools.
    editor->EditPanel->gameObject()->SetActive(false);
    return editor;
}

// Fills the designer's fields as it goes, so the component must exist before this call. Sorting
// order 20 puts this canvas above the editor's, which has 10.
void BuildMenu(engine::Engine& e, Transform* root, LevelDesignerSceneController* designer) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "DesignerMenuCanvas", 20, palette::kReferenceResolution, root);
    engine::Image* panel = ui::MakeFullScreenImage(e, "MenuPanel", canvas->transform(), palette::kBackground);
    // Everything below is parented to this panel, the confirmation included, so switching this one
    // object hides or shows the whole menu.
    designer->MenuPanel = panel->gameObject();
    Transform* p = panel->transform();
    engine::Text* title = ui::MakeText(e, "DesignerTitle", p, {900, 140},
                                       "LEVEL <color=#FFC428>DESIGNER</color>", 92, {0, 640});
    title->bold = true;
    title->wrap = false;
    designer->UsernameInputField = MakeField(e, "UsernameInputField", p, {0, 380}, "designer name");
    designer->LevelInputField = MakeField(e, "LevelInputField", p, {0, 220}, "level number");
    designer->ErrorText = ui::MakeText(e, "ErrorText", p, {900, 80}, "", 44, {0, 100});
    designer->ErrorText->color = palette::kDanger;
    // The error line starts switched off, whereas the status line further down stays active and
    // merely has no text yet.
    designer->ErrorText->gameObject()->SetActive(false);
    ui::MakeTextButton(e, "OpenLevelButton", p, {560, 150}, {0, -40}, "OPEN LEVEL", palette::kAccent,
                       [designer] { designer->OnOpenLevelClicked(); });
    ui::MakeTextButton(e, "UploadAllButton", p, {560, 130}, {0, -250}, "UPLOAD ALL", palette::kButtonBlue,
                       [designer] { designer->OnUploadAllLevelsClicked(); });
    // Of the menu's buttons this one is kept in a field, so the controller can still reach it once
    // the menu is built.
    designer->DownloadLevelsButton =
        ui::MakeTextButton(e, "DownloadAllButton", p, {560, 130}, {0, -420}, "DOWNLOAD ALL",
                           palette::kButtonPurple, [designer] { designer->OnDownloadAllLevelsClicked(); });
    ui::MakeTextButton(e, "CloseDesignerButton", p, {400, 120}, {0, -700}, "CLOSE", palette::kPanelLight,
                       [designer] { designer->OnCloseSceneClicked(); });

    engine::Text* beyond = ui::MakeText(e, "DownloadAllNote", p, {900, 60},
                                        "Download all goes beyond the classic editor", 32, {0, -515});
    beyond->color = palette::kTextDim;
    designer->StatusText = ui::MakeText(e, "StatusText", p, {960, 80}, "", 38, {0, -590});
    designer->StatusText->color = palette::kTextDim;
    // The three download marks share one spot beside their button: the button ends at x = 280 and
    // the glyph boxes, 80 * 1.4 = 112 wide, begin at 294. They would overlap if shown together, so
    // the controller gets a handle to each and has to show one at a time.
    designer->DownloadLoader =
        ui::MakeGlyph(e, "DownloadLoader", p, "◌", 80, palette::kAccent, {350, -420})->gameObject();
    designer->DownloadSuccessImage =
        ui::MakeGlyph(e, "DownloadSuccessImage", p, "✔", 80, palette::kSuccess, {350, -420})->gameObject();
    designer->DownloadFailImage =
        ui::MakeGlyph(e, "DownloadFailImage", p, "✖", 80, palette::kDanger, {350, -420})->gameObject();

    // The confirmation before downloaded levels replace stored ones, over the menu.
    engine::GameObject* confirm = ui::MakePopupPanel(e, "DownloadConfirmPanel", p, {900, 520});
    designer->DownloadConfirmPanel = confirm;
    // Starts empty; the question is filled in through this pointer before the panel is of use.
    // STORE and CANCEL report to separate handlers, so the text decides nothing by itself.
    designer->DownloadConfirmText =
        ui::MakeText(e, "DownloadConfirmText", confirm->transform(), {800, 240}, "", 48, {0, 90});
    ui::MakeTextButton(e, "DownloadConfirmYes", confirm->transform(), {340, 130}, {-190, -150}, "STORE",
                       palette::kAccent, [designer] { designer->OnDownloadConfirmClicked(); });
    ui::MakeTextButton(e, "DownloadConfirmNo", confirm->transform(), {340, 130}, {190, -150}, "CANCEL",
                       palette::kPanelLight, [designer] { designer->OnDownloadCancelClicked(); });

    // The marks of the last upload, beside its button.
    engine::Text* loader = ui::MakeGlyph(e, "UploadLoader", p, "◌", 80, palette::kAccent, {350, -250});
    // Same arrangement as the download marks, at the upload button's height of -250.
    designer->UploadLoader = loader->gameObject();
    designer->UploadSuccessImage =
        ui::MakeGlyph(e, "UploadSuccessImage", p, "✔", 80, palette::kSuccess, {350, -250})->gameObject();
    designer->UploadFailImage =
        ui::MakeGlyph(e, "UploadFailImage", p, "✖", 80, palette::kDanger, {350, -250})->gameObject();
}

}  // namespace

void BuildLevelDesignerScene(engine::Engine& e) {
    // Layers and sprites are set up before any object is made, so the grid and its tile factory
    // can count on both.
    templates::ConfigurePhysics(e);
    templates::DefineGameplaySprites(e);

    engine::GameObject* root = e.CreateGameObject("LevelDesignerRoot");
    root->SetActive(false);  // wired first, woken together

    // The order follows the pointers: the HUD needs the grid, the designer needs both, and the
    // menu writes into the designer.
    LevelEditorController* grid = BuildGrid(e, root->transform());
    EditorUI* editor = BuildEditorHud(e, root->transform(), grid);
    auto* designer = e.CreateGameObject("LevelDesignerSceneController", root->transform())
                         ->AddComponent<LevelDesignerSceneController>();
    designer->LevelEditorController = grid;
    designer->EditorUI = editor;
    BuildMenu(e, root->transform(), designer);

    // Must remain the last step: a component woken earlier could find fields such as EditorUI or
    // MenuPanel still null.
    root->SetActive(true);
}

}  // namespace orbit
