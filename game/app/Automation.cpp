/*
 * Drives the running game from text lines and answers each with one line of JSON. Handle wraps
 * Run, which splits a line into words, checks them and passes the work to a method or does it in
 * place. Time moves in fixed steps of kFrameSeconds, in the commands that call _app.Frame: frames,
 * seconds, until, tap and type; the others act on or read the state as it stands. Game systems are
 * reached through ControllerManager, which may be absent, so its pointers are checked before use.
 * In answers, ok says that the command ran, and screen coordinates start at the top-left corner.
 */
#include "game/app/Automation.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WorldDrawable.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameApp.h"
#include "game/app/SoundLog.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/SceneNames.h"
#include "game/profile/SettingsController.h"
#include "game/profile/UserController.h"
#include "game/social/LeaderboardController.h"
#include "game/social/LeaderboardItem.h"
#include "game/social/LeaderboardScrollUI.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupController.h"

namespace orbit {

namespace {

using Json = Automation::Json;

Json Fail(const std::string& why) {
    return Json{{"ok", false}, {"error", why}};
}

// Splits at any run of whitespace; quotes have no special meaning, so a name with spaces cannot be
// one argument.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The rest of the line after the first `count` words (text to type keeps its spaces).
std::string RestAfter(const std::string& line, int count) {
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    // Only one space is dropped: "type Field  hi" with two spaces gives " hi". A line that ends
    // with the name gives an empty text.
    if (i < line.size()) ++i;  // the one separating space
    return line.substr(std::min(i, line.size()));
}

bool ParseNumber(const std::string& text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole word must be a number: "12x", "inf" and "nan" are refused, and *out then keeps its
    // value.
    if (text.empty() || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Objects by name: an active one first, else any (so a hidden popup can still be described).
engine::GameObject* FindAny(engine::Engine& e, const std::string& name) {
    if (engine::GameObject* active = e.Find(name)) return active;
    std::vector<engine::Transform*> stack;
    for (engine::GameObject* root : e.RootObjects()) stack.push_back(root->transform());
    // Depth first over the whole scene, inactive objects included. The last root and the last
    // child are taken first, which decides between hidden objects of the same name.
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->IsAlive() && t->gameObject()->name == name) return t->gameObject();
        for (engine::Transform* child : t->children()) stack.push_back(child);
    }
    return nullptr;
}

// The object's own text, else the first text below it (a button's label).
const std::string* TextOf(engine::GameObject* go) {
    // An input field answers before its children are searched, so its own text is given and not
    // that of its placeholder. An empty text still counts as found; null means that none of these
    // components exists here or below.
    if (auto* t = go->GetComponent<engine::InputField>()) return &t->text();
    if (auto* t = go->GetComponent<engine::Text>()) return &t->text;
    if (auto* t = go->GetComponent<engine::TextMesh>()) return &t->text;
    for (engine::Transform* child : go->transform()->children())
        if (const std::string* text = TextOf(child->gameObject())) return text;
    return nullptr;
}

// The loop runs on to the root and keeps the last canvas met, so the outermost one decides. False
// with no canvas.
bool UnderActiveCanvas(engine::GameObject* go) {
    engine::Canvas* canvas = nullptr;
    for (engine::Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) canvas = c;
    return canvas && canvas->enabled();
}

}  // namespace

Automation::Automation(GameApp& app, ScreenshotFunction screenshot)
    : _app(app), _screenshot(std::move(screenshot)) {}

std::string Automation::Handle(const std::string& line) {
    Json answer;
    try {
        answer = Run(line);
    } catch (const std::exception& ex) {
        answer = Fail(std::string("internal error: ") + ex.what());
    }
    // Runs outside the try, so bad text must not make it throw: the replace handler turns invalid
    // UTF-8 into a replacement character, where the strict default would raise an exception. An
    // indent of -1 keeps the answer on one line.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Automation::Run(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return Fail("empty command");
    const std::string& cmd = w[0];
    auto number = [&](std::size_t i, double* out) { return i < w.size() && ParseNumber(w[i], out); };
    double a = 0, b = 0;

    if (cmd == "frames") {
        // The upper bound keeps the cast to int in range; the floor test refuses 2.5, and 0 frames
        // is accepted.
        if (w.size() != 2 || !number(1, &a) || a < 0 || a > 1e6 || a != std::floor(a))
            return Fail("usage: frames N (a whole number of frames)");
        return Advance(static_cast<int>(a));
    }
    if (cmd == "seconds") {
        if (w.size() != 2 || !number(1, &a) || a < 0 || a > 1e5) return Fail("usage: seconds S");
        // Rounds to the nearest frame, so a time under half a frame advances nothing.
        return Advance(static_cast<int>(std::lround(a / kFrameSeconds)));
    }
    if (cmd == "until") {
        if (w.size() < 3 || w.size() > 4) return Fail("usage: until scene|popup|visible NAME [SECONDS]");
        double limit = kDefaultUntilSeconds;
        if (w.size() == 4 && (!number(3, &limit) || limit < 0 || limit > 1e5))
            return Fail("until: the time limit must be a number of seconds");
        return Until(w[1], w[2], limit);
    }
    if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
        if (w.size() != 3 || !number(1, &a) || !number(2, &b))
            return Fail("usage: " + cmd + " X Y (pixels from the top-left)");
        return Pointer(cmd, static_cast<float>(a), static_cast<float>(b));
    }
    if (cmd == "click") {
        if (w.size() != 2) return Fail("usage: click NAME");
        return Click(w[1]);
    }
    if (cmd == "type") {
        if (w.size() < 2) return Fail("usage: type NAME TEXT");
        // Taken from the raw line, since the split words have lost the spacing between them.
        return Type(w[1], RestAfter(line, 2));
    }
    if (cmd == "state") {
        if (w.size() != 1) return Fail("usage: state");
        return State();
    }
    if (cmd == "object") {
        if (w.size() != 2) return Fail("usage: object NAME");
        return DescribeObject(w[1]);
    }
    if (cmd == "list") {
        if (w.size() != 2) return Fail("usage: list NAME (a leaderboard panel)");
        return DescribeList(w[1]);
    }
    if (cmd == "keys") {
        if (w.size() < 2) return Fail("usage: keys KEY...");
        return Keys({w.begin() + 1, w.end()});
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return Fail("usage: screenshot FILE.png");
        return Screenshot(w[1]);
    }
    if (cmd == "level") {
        if (w.size() != 2 || !number(1, &a) || a < 1 || a > 100000 || a != std::floor(a))
            return Fail("usage: level N (the player's level, a whole number from 1)");
        ControllerManager* registry = ControllerManager::Instance();
        if (!registry || !registry->UserController) return Fail("level: no player record");
        registry->UserController->SetUserLevel(static_cast<std::int32_t>(a));
        return Json{{"ok", true}, {"level", registry->UserController->GetUserLevel()}};
    }
    if (cmd == "scene") {
        // The designer has no button of its own in every build; this opens any scene the way its
        // buttons do, through the scene loader.
        if (w.size() != 2) return Fail("usage: scene NAME");
        ControllerManager* registry = ControllerManager::Instance();
        if (!registry || !registry->SceneLoadingController) return Fail("scene: no scene loader");
        // Checked here so that a mistyped name is answered with an error and never reaches the
        // loader.
        if (w[1] != scenes::kMenuScene && w[1] != scenes::kGameplayScene && w[1] != scenes::kLevelDesigner)
            return Fail("scene: no scene named '" + w[1] + "'");
        // No frame runs here; "until scene NAME" waits for the change.
        registry->SceneLoadingController->OpenScene(w[1]);
        return Json{{"ok", true}, {"frame", _app.engine().time.frameCount}};
    }
    if (cmd == "popup") {
        // Popups that no button of the menu opens (the connection error, not enough gold) are
        // opened here by name, as their callers in the game open them.
        if (w.size() != 2) return Fail("usage: popup NAME");
        ControllerManager* registry = ControllerManager::Instance();
        if (!registry || !registry->PopupController) return Fail("popup: no popup manager");
        // OpenByName returns an empty string on success, otherwise the reason for refusing.
        if (const std::string refused = registry->PopupController->OpenByName(w[1]); !refused.empty())
            return Fail("popup: " + refused);
        return Json{{"ok", true}, {"frame", _app.engine().time.frameCount}};
    }
    if (cmd == "sounds") {
        // A negative window stands for no argument; a typed one must be 0 or more, so the two
        // cannot be confused.
        double window = -1;
        if (w.size() > 2 || (w.size() == 2 && (!number(1, &window) || window < 0)))
            return Fail("usage: sounds [SECONDS]");
        return Sounds(window);
    }
    if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off" && w[1] != "window"))
            return Fail("usage: focus on|off|window");
        // "window" only turns followWindowFocus back on; "on" and "off" clear it first and then
        // set the focus by hand.
        engine::Engine& e = _app.engine();
        if (w[1] == "window")
            e.followWindowFocus = true;
        else {
            e.followWindowFocus = false;
            e.SetFocus(w[1] == "on");
        }
        return Json{{"ok", true}, {"focused", e.hasFocus()}, {"frame", e.time.frameCount}};
    }
    if (cmd == "mute") {
        if (w.size() != 1) return Fail("usage: mute");
        return ToggleMute();
    }
    if (cmd == "quit") {
        if (w.size() != 1) return Fail("usage: quit");
        // Only a flag, so this command still returns its own answer.
        _quit = true;
        return Json{{"ok", true}, {"frame", _app.engine().time.frameCount}};
    }
    return Fail("unknown command '" + cmd + "'");
}

// Stops early once the engine asks to quit and still answers ok, so a script that must know how
// far it got compares the frame number.
Json Automation::Advance(int frames) {
    for (int i = 0; i < frames && !_app.engine().quitRequested(); ++i) _app.Frame(kFrameSeconds);
    return Json{{"ok", true},
                {"frame", _app.engine().time.frameCount},
                {"time", _app.engine().time.realtimeSinceStartup}};
}

// Empty when there is no registry, no popup manager or no open popup; Until and State both read
// empty as none.
std::string Automation::OpenPopup() const {
    ControllerManager* registry = ControllerManager::Instance();
    PopupController* popups = registry ? registry->PopupController : nullptr;
    Popup* popup = popups ? popups->activePopup() : nullptr;
    return popup ? popup->gameObject()->name : std::string();
}

// Goes through DescribeObject so that "until visible" and "object" agree; a missing object counts
// as not visible.
bool Automation::IsVisible(const std::string& name) {
    const Json described = DescribeObject(name);
    return described.value("visible", false);
}

Json Automation::Until(const std::string& what, const std::string& name, double seconds) {
    std::function<bool()> done;
    // A scene counts once it has run its first frame, so its components have started.
    int sceneFrames = 0;
    if (what == "scene")
        done = [&] {
            const bool active = _app.engine().activeScene() == name && _app.engine().pendingScene().empty();
            // Counts checks in a row: an open scene gives 1, a frame runs, then 2 passes. A scene
            // change still pending sets it back to 0.
            sceneFrames = active ? sceneFrames + 1 : 0;
            return sceneFrames > 1;
        };
    else if (what == "popup")
        done = [&] { return OpenPopup() == (name == "none" ? std::string() : name); };
    else if (what == "visible")
        done = [&] { return IsVisible(name); };
    else
        return Fail("until: wait for a scene, a popup or a visible object");
    const int limit = static_cast<int>(std::lround(seconds / kFrameSeconds));
    // The test comes before the first frame, so a condition already met costs no time, apart from
    // a scene, which needs two checks. A limit of 0 leaves one check.
    for (int i = 0; !done(); ++i) {
        if (i >= limit || _app.engine().quitRequested()) {
            char limitText[32];
            std::snprintf(limitText, sizeof limitText, "%g", seconds);
            Json answer = Fail("until " + what + " " + name + ": not reached in " + limitText + " s");
            answer["frame"] = _app.engine().time.frameCount;
            return answer;
        }
        _app.Frame(kFrameSeconds);
    }
    return Json{{"ok", true}, {"frame", _app.engine().time.frameCount}};
}

Json Automation::Pointer(const std::string& kind, float x, float y) {
    engine::Engine& e = _app.engine();
    const float h = static_cast<float>(e.screen.height);
    if (x < 0 || y < 0 || x > static_cast<float>(e.screen.width) || y > h)
        return Fail("the point lies outside the " + std::to_string(e.screen.width) + "x" +
                    std::to_string(e.screen.height) + " screen");
    auto& input = e.Extension<engine::Input>();
    // Callers count y from the top, the engine from the bottom: on a screen 1080 high, 100 becomes
    // 980.
    const float ey = h - y;
    if (kind == "press") input.Press(x, ey);
    if (kind == "move") input.Move(x, ey);
    if (kind == "release") input.Release(x, ey);
    if (kind == "tap") {
        input.Press(x, ey);
        // Press and release each get a frame, so the interface sees the press before the release
        // arrives. The other three kinds run none and wait for a later command that does.
        _app.Frame(kFrameSeconds);
        input.Release(x, ey);
        _app.Frame(kFrameSeconds);
    }
    // Scripted pointer events take effect at the next frame's input step.
    return Json{{"ok", true}, {"frame", e.time.frameCount}};
}

Json Automation::Click(const std::string& name) {
    engine::Engine& e = _app.engine();
    if (!e.Extension<engine::EventSystem>().ClickByName(name)) {
        // The search only words the error: it tells an object that exists but refuses the press
        // from a wrong name.
        engine::GameObject* go = FindAny(e, name);
        return Fail(go ? "'" + name + "' cannot be pressed now" : "no button named '" + name + "'");
    }
    return Json{{"ok", true}, {"frame", e.time.frameCount}};
}

Json Automation::Type(const std::string& name, const std::string& text) {
    engine::Engine& e = _app.engine();
    engine::GameObject* go = e.Find(name);
    auto* field = go ? go->GetComponent<engine::InputField>() : nullptr;
    if (!field) return Fail("no active text input named '" + name + "'");
    // ActivateInputField returns silently when the field may not be used, so the refusal is found
    // here and reported.
    if (!field->interactable || !engine::GroupsAllowInteraction(go))
        return Fail("'" + name + "' takes no input now");
    field->ActivateInputField();
    e.Extension<engine::Input>().TypeText(text);
    // The field takes what was typed in the next frame.
    _app.Frame(kFrameSeconds);
    // Typing adds to the end of what the field holds and obeys its limit: "abc" with a limit of 5
    // and "xyz" typed answers "abcxy".
    return Json{{"ok", true}, {"text", field->text()}, {"frame", e.time.frameCount}};
}

Json Automation::State() {
    engine::Engine& e = _app.engine();
    Json state{{"ok", true}};
    state["scene"] = e.activeScene();
    const std::string popup = OpenPopup();
    // Null, not a missing key, when there is none, so the answer keeps the same shape; level does
    // the same below.
    state["popup"] = popup.empty() ? Json(nullptr) : Json(popup);
    state["timeScale"] = e.time.timeScale;
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->UserController)
        state["level"] = registry->UserController->GetUserLevel();
    else
        state["level"] = nullptr;
    state["frame"] = e.time.frameCount;
    state["time"] = e.time.realtimeSinceStartup;
    state["gameTime"] = e.time.time;
    state["focused"] = e.hasFocus();
    state["screen"] = {e.screen.width, e.screen.height};
    return state;
}

Json Automation::DescribeObject(const std::string& name) {
    engine::Engine& e = _app.engine();
    engine::GameObject* go = FindAny(e, name);
    // Not an error: a script may ask whether an object exists, so ok stays true and found carries
    // the answer.
    if (!go) return Json{{"ok", true}, {"name", name}, {"found", false}, {"visible", false}};
    Json out{{"ok", true}, {"name", name}, {"found", true}, {"active", go->activeInHierarchy()}};
    const float h = static_cast<float>(e.screen.height);
    const engine::Vec2 screen{static_cast<float>(e.screen.width), h};
    bool visible = go->activeInHierarchy();
    // A rectangle without an enabled outermost canvas goes on to the camera branch, where only an
    // enabled WorldDrawable lets it count as visible.
    if (go->transform()->IsRect() && UnderActiveCanvas(go)) {
        engine::Vec2 lo, hi;
        const auto* rect = static_cast<engine::RectTransform*>(go->transform());
        if (engine::ScreenRect(*rect, screen, lo, hi)) {
            out["x"] = (lo.x + hi.x) * 0.5f;
            // The centre is turned to count from the top, so x and y can be given to "tap": with h
            // 1000, lo.y 200 and hi.y 300 give 750.
            out["y"] = h - (lo.y + hi.y) * 0.5f;
            out["width"] = hi.x - lo.x;
            out["height"] = hi.y - lo.y;
        }
        visible = visible && engine::EffectiveAlpha(go) > 0;
    } else if (engine::Camera* camera = engine::Camera::Main(e)) {
        const engine::Vec3 world = go->transform()->position();
        const engine::Vec2 p = camera->WorldToScreenPoint(world, screen);
        out["x"] = p.x;
        out["y"] = h - p.y;
        out["world"] = {world.x, world.y};
        engine::Vec2 size{0, 0};
        if (auto* shape = go->GetComponent<engine::ShapeRenderer>()) size = shape->shape.size;
        // Comes second, so a sprite's size wins over a shape's; with neither the size stays 0.
        if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) size = sprite->size;
        const engine::Vec3 scale = go->transform()->lossyScale();
        const float ppu = camera->PixelsPerUnit(world.z, h);
        // fabs because a mirrored object has a negative scale: size 2, scale -1.5 and 100 pixels a
        // unit give 300.
        out["width"] = std::fabs(size.x * scale.x) * ppu;
        out["height"] = std::fabs(size.y * scale.y) * ppu;
        bool drawn = false;
        for (const auto& c : go->components())
            if (auto* d = dynamic_cast<engine::WorldDrawable*>(c.get()); d && d->enabled()) drawn = true;
        visible = visible && drawn;
    }
    // Says that the object is shown, not that it lies on the screen; x and y tell where it is.
    out["visible"] = visible;
    if (const std::string* text = TextOf(go)) out["text"] = *text;
    return out;
}

Json Automation::DescribeList(const std::string& name) {
    engine::GameObject* go = FindAny(_app.engine(), name);
    auto* panel = go ? go->GetComponent<LeaderboardScrollUI>() : nullptr;
    if (!panel) return Json{{"ok", true}, {"name", name}, {"found", false}};
    // A panel that is not the local kind is taken as global; this picks which getters of the board
    // controller are read below.
    const bool global = dynamic_cast<LocalLeaderboardScrollUI*>(panel) == nullptr;
    Json out{{"ok", true},
             {"name", name},
             {"found", true},
             {"active", go->activeInHierarchy()},
             {"built", panel->isBuilt()},
             {"short", panel->isShortList()}};
    out["rowObjects"] = panel->ContentParent ? panel->ContentParent->childCount() : 0;
    Json orders = Json::array(), positions = Json::array();
    for (const LeaderboardItem* row : panel->LeaderboardItemList) {
        orders.push_back(row->Order);
        positions.push_back(panel->VisiblePosition(*row));
    }
    out["orders"] = orders;
    out["positions"] = positions;  // 0 at the view's top edge, negative below, 27 a row
    const LeaderboardItem* mine = panel->myItem();
    // Null unless the row exists and is marked IsMe, so a row without that mark is not reported as
    // the player's.
    out["myItemOrder"] = mine && mine->IsMe ? Json(mine->Order) : Json(nullptr);
    out["topPinned"] = panel->TopFakeMe && panel->TopFakeMe->gameObject()->activeSelf();
    out["bottomPinned"] = panel->BottomFakeMe && panel->BottomFakeMe->gameObject()->activeSelf();
    ControllerManager* registry = ControllerManager::Instance();
    // Without a leaderboard controller these keys are left out and the panel's own values still
    // answer.
    if (LeaderboardController* boards = registry ? registry->LeaderboardController : nullptr) {
        out["available"] = boards->CurrentLeaderboardAvailable();
        out["count"] = global ? boards->GetGlobalLeaderboardCount() : boards->GetLocalLeaderboardCount();
        out["min"] = global ? boards->MinReceivedGlobalOrder() : boards->MinReceivedLocalOrder();
        out["max"] = global ? boards->MaxReceivedGlobalOrder() : boards->MaxReceivedLocalOrder();
        out["myOrder"] = global ? boards->MyGlobalOrder() : boards->MyLocalOrder();
        out["windowInFlight"] = boards->IsGettingMoreItem();
    }
    return out;
}

Json Automation::Keys(const std::vector<std::string>& keys) {
    engine::KeyValueStore* store = _app.store();
    if (!store) return Fail("no device store is open");
    Json values = Json::object();
    for (const std::string& key : keys) {
        // The type is found by asking twice with different defaults: a stored integer gives the
        // same number both times, a text gives 1 and then 2. A single default could not tell a
        // text from a stored 1. A key not in the store answers null.
        if (!store->HasKey(key)) {
            values[key] = nullptr;
        } else if (store->GetInt(key, 1) == store->GetInt(key, 2)) {
            values[key] = store->GetInt(key);  // an integer (a text reads as the default)
        } else {
            values[key] = store->GetString(key);
        }
    }
    return Json{{"ok", true}, {"keys", values}};
}

Json Automation::Sounds(double seconds) {
    auto* audio = _app.engine().FindExtension<engine::AudioSystem>();
    // The command needs a SoundLog as the backend; with no audio system or another backend the
    // pointer is null and the command fails.
    auto* log = audio ? dynamic_cast<SoundLog*>(&audio->backend()) : nullptr;
    if (!log) return Fail("sounds: this run keeps no log of its sounds");
    Json started = Json::object();
    for (const auto& [clip, count] : log->StartedWithin(seconds)) started[clip] = count;
    return Json{{"ok", true},
                {"backend", log->name()},
                {"master", log->masterVolume()},
                {"playing", log->playingCount()},
                {"started", started},
                {"frame", _app.engine().time.frameCount}};
}

Json Automation::ToggleMute() {
    ControllerManager* registry = ControllerManager::Instance();
    SettingsController* settings = registry ? registry->SettingsController : nullptr;
    if (!settings) return Fail("mute: no settings controller");
    settings->MuteAudio();
    return Json{{"ok", true}, {"muted", settings->IsAudioMuted()}};
}

Json Automation::Screenshot(const std::string& path) {
    // The callback is empty when there is no window, so it is tested before the call.
    if (!_screenshot) return Fail("no window: screenshots need the window mode (run without --headless)");
    if (auto shot = _screenshot(path); !shot) return Fail("screenshot: " + shot.error());
    return Json{{"ok", true}, {"file", path}, {"frame", _app.engine().time.frameCount}};
}

}  // namespace orbit
